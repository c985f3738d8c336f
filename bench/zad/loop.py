# Integer, real and string work in one loop of 1,000,000 iterations.
def main():
    s, r, t = 0, 0.0, ""
    for i in range(1, 1000001):
        s = (s + i * 7) % 1000003
        r = r + i / 3.0
        if i % 100 == 0:
            t = (t + str(i))[:50]
    print(s)
    print("%.15g" % r)
    print(t)


main()
