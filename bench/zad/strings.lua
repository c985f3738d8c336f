-- 300,000 iterations of sub, tostring, find, upper and length.
local n = 0
for i = 1, 300000 do
  local s = "item-" .. tostring(i) .. "-abc"
  local u = string.upper(string.sub(s, 3, 14))
  n = n + (string.find(u, "ABC", 1, true) or 0) + #u
end
print(n)
