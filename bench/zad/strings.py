# 300,000 iterations of slicing, str, find, upper and len.
def main():
    n = 0
    for i in range(1, 300001):
        s = "item-" + str(i) + "-abc"
        u = s[2:14].upper()
        n = n + (u.find("ABC") + 1) + len(u)
    print(n)


main()
