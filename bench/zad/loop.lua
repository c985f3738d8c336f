-- Integer, real and string work in one loop of 1,000,000 iterations.
local s, r, t = 0, 0.0, ""
for i = 1, 1000000 do
  s = (s + i * 7) % 1000003
  r = r + i / 3.0
  if i % 100 == 0 then t = string.sub(t .. tostring(i), 1, 50) end
end
print(s)
print(string.format("%.15g", r))
print(t)
