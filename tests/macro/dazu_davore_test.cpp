// The ZAD interpreter: literals, arithmetic, precedence, built-ins, statements and errors.
#include "macro/dazu_davore.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "zad_harness.h"

namespace poro {
namespace {

using test::ProgramCase;
using test::ZadHarness;

// The statements run inside a program with a few variables.
std::string InBody(const std::string& statements) {
  // Wraps the statements in a program that declares i, x and y as integers, r as a real and s and
  // t as strings, so each case can use them without a var section of its own; the type-mismatch
  // cases in ErrorMessages depend on these exact types.
  return "var i, x, y: integer; r: real; s, t: string;\nbegin\n" + statements + "\nend.";
}

// Expected strings join the printed lines with "|" and put the error message after "!", as in
// "a!…" when Print('a') ran before the failure.
void RunTable(const std::vector<ProgramCase>& cases) {
  // One harness serves every case, so each case also checks that a run starts from fresh variables
  // rather than those left by the previous case.
  ZadHarness h;
  for (const ProgramCase& c : cases)
    EXPECT_EQ(h.Run(InBody(c.program)), c.expected) << c.program;
}

TEST(DazuDavoreTest, LiteralsAndConversions) {
  // An integer literal too large for 64 bits reads as 0, and so does an out-of-range real literal.
  // In "x := 1 2" the assignment takes only the 1 and the stray 2 is ignored. #13#10 joins two
  // bytes into the string, so 'a'#13#10'b' has length 4.
  RunTable({
      {"x := $FF; Print(IntToStr(x))", "255"},
      {"x := 1e3; Print(IntToStr(x))", "1000"},
      {"x := 99999999999999999999; Print(IntToStr(x))", "0"},
      {"r := 1e999; Print(FloatToStr(r))", "0"},
      {"s := 'a'#13#10'b'; Print(IntToStr(Length(s)))", "4"},
      {"Print('It''s' + #65 + #$41)", "It'sAA"},
      {"s := '//'; Print(s) // note", "//"},
      {"x := 1 2; Print(IntToStr(x))", "1"},
      // A parenthesised sub-expression or a condition takes its type from its first token
      // and is converted: strings read as integers (-1 when not one) or reals (0).
      {"x := ('12') + 1; Print(IntToStr(x))", "13"},
      {"x := ('abc'); Print(IntToStr(x))", "-1"},
      {"x := ('$10'); Print(IntToStr(x))", "16"},
      {"r := ('2.5') * 2; Print(FloatToStr(r))", "5"},
      {"r := ('x'); Print(FloatToStr(r))", "0"},
      {"x := (2.7) + (-2.7); Print(IntToStr(x))", "0"},
      {"if 'abc' then Print('t') else Print('f')", "t"},
      {"if '0' then Print('t') else Print('f')", "f"},
      {"r := 2.5; if r then Print('t')", "t"},
      {"r := (1 + 2) * 2.0; Print(FloatToStr(r))", "6"},
      {"r := 7 / 2; Print(FloatToStr(r))", "3.5"},
      {"r := 1 + 2.5; Print(FloatToStr(r))", "3.5"},
      // In an integer expression each real literal is truncated where it stands.
      {"x := 1.5 + 1.5; Print(IntToStr(x))", "2"},
      {"r := 2; x := r * 3; Print(IntToStr(x))", "6"},
      {"Print(IntToStr(True) + IntToStr(False) + Nil + 'x')", "-10x"},
  });
}

TEST(DazuDavoreTest, IntegerArithmeticIsDefinedForEveryInput) {
  // Integers wrap in two's complement: 2^62 * 4 is 2^64, which wraps to 0. Shifts of 64 or more,
  // or by a negative count, give 0. shr is logical, so -1 shr 63 is 1. mod takes the dividend's
  // sign (-7 mod 2 = -1). In "6 or 1 xor 3", or and xor sit at one level and go left to right: 7
  // xor 3 = 4.
  RunTable({
      {"x := 7 div 2; Print(IntToStr(x))", "3"},
      {"x := -7 mod 2; Print(IntToStr(x))", "-1"},
      {"Print(IntToStr(1 shl 62))", "4611686018427387904"},
      {"Print(IntToStr(1 shl 63))", "-9223372036854775808"},
      {"Print(IntToStr(1 shl 64) + IntToStr(1 shl 200))", "00"},
      {"x := -1; Print(IntToStr(x shr 63)); Print(IntToStr(x shr 64)); Print(IntToStr(x shl -1))",
       "1|0|0"},
      {"Print(IntToStr(9223372036854775807 + 1))", "-9223372036854775808"},
      {"x := 4611686018427387904; Print(IntToStr(x * 4))", "0"},
      {"x := -9223372036854775807 - 1; Print(IntToStr(x div -1)); Print(IntToStr(x mod -1))",
       "-9223372036854775808|0"},
      {"x := -x; Print(IntToStr(6 and 3) + IntToStr(6 or 1 xor 3))", "24"},
      {"x := 1 div 0", "!ゼロによる除算"},
      {"y := 0; x := 1 mod y", "!ゼロによる除算"},
      {"r := 1 / 0", "!0 による浮動小数点数除算"},
      {"x := Trunc(1e308 * 10)", "!浮動小数点数の無効な演算"},
      {"x := 1e308 * 10.0", "!浮動小数点数の無効な演算"},
      {"r := 0; r := r / r", "!0 による浮動小数点数除算"},
  });
}

TEST(DazuDavoreTest, OperatorPrecedence) {
  // Comparisons bind loosest and give -1 for true and 0 for false. So 1 = 1 = -1 is (-1) = -1,
  // giving -1. not 1 = -2 is (not 1) = -2, also -1. A comparison assigned to a real or string
  // gives its number as -1 or 0.
  RunTable({
      {"Print(IntToStr(2 + 3 * 4))", "14"},
      {"Print(IntToStr((2 + 3) * 4))", "20"},
      {"Print(IntToStr(10 - 4 - 3))", "3"},
      // Unary minus applies to the whole term after it: -(1 and 3).
      {"Print(IntToStr(-1 and 3))", "-1"},
      {"x := -1; Print(IntToStr(x and 3))", "3"},
      {"Print(IntToStr(2 * -3 + 4))", "-2"},
      // NOT applies to the first factor of its term only.
      {"Print(IntToStr(not 0 and 0))", "0"},
      {"Print(IntToStr(not 1 = -2))", "-1"},
      {"Print(IntToStr(1 < 2) + IntToStr(2 < 1) + IntToStr(2 <= 2) + IntToStr(1 <> 1))", "-10-10"},
      {"Print(IntToStr(1 = 1 = -1))", "-1"},
      {"Print(IntToStr(1 + 2 = 3))", "-1"},
      {"r := -2 * 3 + 1; Print(FloatToStr(r))", "-5"},
      {"r := 1 < 2; Print(FloatToStr(r))", "-1"},
      {"s := 'a' + 'b' = 'ab'; Print(s)", "-1"},
      {"s := 'b' < 'a'; Print(s)", "0"},
      {"s := ('a' + 'b') + ('c'); Print(s)", "abc"},
  });
}

TEST(DazuDavoreTest, BuiltinFunctions) {
  // Round(2.5) is 2 and Round(3.5) is 4, so 2 + 40 = 42 (ties go to even). StrToInt and StrToFloat
  // give 0 on bad text, not -1 as a parenthesised conversion does. Delete('abcdef', 2, 3) leaves
  // 'aef'. In the nested Copy case, Copy('bcde', 2, 3) is 'cde'.
  RunTable({
      {"x := Round(2.5) + Round(3.5) * 10; Print(IntToStr(x))", "42"},
      {"Print(FloatToStr(Frac(2.75)) + ' ' + FloatToStr(Int(-2.75)))", "0.75 -2"},
      {"Print(IntToStr(StrToInt('$1F') + StrToInt('x')))", "31"},
      {"Print(FloatToStr(StrToFloat('1.5e2') + StrToFloat('?')))", "150"},
      {"Print(IntToStr(CompareStr('a', 'b')) + IntToStr(Pos('lo', 'hello')))", "-14"},
      {"Print(Trim('  a  ') + ',' + TrimLeft(' b ') + ',' + TrimRight(' c '))", "a,b , c"},
      {"Print(Delete('abcdef', 2, 3) + Insert('XY', 'abc', 2))", "aefaXYbc"},
      {"Print(LowerCase('ABC') + UpperCase('def'))", "abcDEF"},
      {"Print(FloatToStr(1 / 3))", "0.333333333333333"},
      {"Print(IntToStr(Trunc(-2.9)) + IntToStr(Length('')))", "-20"},
      // Each call evaluates its arguments into a frame of its own.
      {"s := 'abcdef'; Print(Copy(s, StrToInt(Copy('23', 1, 1)), 2))", "bc"},
      {"Print(Copy(Copy('abcdef', 2, 4), Length(Copy('xyz', 1, 2)), Pos('c', Copy('abc', 1, 3))))",
       "cde"},
      {"ProcessMessages; Sleep(-5); Sleep(0); Print('slept')", "slept"},
  });
}

TEST(DazuDavoreTest, Statements) {
  // else binds to the nearest if. A case runs every branch whose label matches, in order, so 1
  // runs both "1:" and "1..2:". A for limit is read once: x grows to 6 but the loop still runs
  // three times. The loop variable stays at its last value, never one past it. At the 64-bit
  // maximum, the loop runs twice without overflowing. break outside any loop, or exit anywhere,
  // ends the whole program. Keywords ignore case.
  RunTable({
      {"if True then if False then Print('1') else Print('2')", "2"},
      {"if False then if True then Print('1') else Print('2')", ""},
      {"if True then Print('t') else Print('f'); Print('n')", "t|n"},
      {"if False then begin Print('a'); Print('b') end else begin Print('c'); Print('d') end",
       "c|d"},
      {"if True then begin Print('a') end else Print('b')", "a"},
      {"case 1 of 1: Print('a'); 1..2: Print('b') end", "a|b"},
      {"case 5 of 1: Print('a'); 2, 3: Print('b') else Print('e'); Print('f') end", "e|f"},
      {"case 3 of 1: Print('a'); 2, 3: Print('b'); else Print('e') end", "b"},
      {"case 2 of 1: if True then Print('x') else Print('y'); 2: Print('z') end", "z"},
      {"case 1 of 1: if False then Print('x') else Print('y') end", "y"},
      {"case 0 - 1 of -3..-1: begin Print('a'); Print('b') end; 0: Print('c') end", "a|b"},
      {"x := 3; for i := 1 to x do x := x + 1; Print(IntToStr(x) + ',' + IntToStr(i))", "6,3"},
      {"for i := 1 to 0 do Print('no'); Print(IntToStr(i))", "1"},
      {"for i := 3 downto 1 do Print(IntToStr(i)); Print(IntToStr(i))", "3|2|1|1"},
      {"x := 0; for i := 9223372036854775806 to 9223372036854775807 do x := x + 1; "
       "Print(IntToStr(x)); Print(IntToStr(i))",
       "2|9223372036854775807"},
      {"y := -9223372036854775807 - 1; x := 0; for i := y + 1 downto y do x := x + 1; "
       "Print(IntToStr(x))",
       "2"},
      {"for i := 1 to 5 do begin if i = 2 then continue; if i = 4 then break; "
       "Print(IntToStr(i)) end; Print(IntToStr(i))",
       "1|3|4"},
      {"i := 0; while True do begin i := i + 1; if i = 3 then break end; Print(IntToStr(i))", "3"},
      {"for i := 1 to 2 do begin x := 0; while True do begin x := x + 1; if x = 2 then break end; "
       "Print(IntToStr(i * 10 + x)) end",
       "12|22"},
      {"i := 0; repeat i := i + 1 until i >= 5; Print(IntToStr(i))", "5"},
      {"i := 0; repeat i := i + 1; if i < 3 then continue; Print(IntToStr(i)) until i = 4", "3|4"},
      {"Print('a'); for i := 1 to 3 do begin while True do exit end; Print('b')", "a"},
      {"Print('a'); break; Print('b')", "a"},
      {"begin Print('a') end; ; Print('b')", "a|b"},
      {"BEGIN print('a') END", "a"},
  });
}

TEST(DazuDavoreTest, ProgramForms) {
  // Run takes a bare statement list, a begin…end. block, or only comments. Text after the final
  // "end." is ignored.
  ZadHarness h;
  EXPECT_EQ(h.Run("Print('a'); Print('b')"), "a|b");
  EXPECT_EQ(h.Run("begin Print('x') end."), "x");
  EXPECT_EQ(h.Run("// nothing\n\n"), "");
  EXPECT_EQ(h.Run("var x: integer;\n begin x := 2; Print(IntToStr(x)) end. junk"), "2");
  // Variables of a run are made again for the next one.
  const char* counter = "var x: integer; begin x := x + 1; Print(IntToStr(x)) end.";
  // x starts at 0 on each run, so the counter prints 1 both times rather than 2 the second time.
  EXPECT_EQ(h.Run(counter), "1");
  EXPECT_EQ(h.Run(counter), "1");
  // After the run, its variables can still be looked up; the lookup ignores case, so "X" and "x"
  // find the same variable.
  ASSERT_NE(h.zad.FindVariable("X"), nullptr);
  EXPECT_EQ(h.zad.FindVariable("x")->IntValue, 1);
  // A string may run over the end of its line; comment removal has put a space between the
  // tokens of the second line.
  EXPECT_EQ(h.Run("Print('a\nb')"), "a\r\nb ");
}

TEST(DazuDavoreTest, ErrorsSurfaceOnlyWhenReached) {
  // Code in a branch or loop body that never runs is not checked, even when it is malformed. Once
  // an error is reached, output printed before it is kept.
  RunTable({
      {"if False then y := undefinedname; Print('ok')", "ok"},
      {"if False then 1 := 2 else Print('e')", "e"},
      {"for i := 1 to 0 do nosuch(1); Print('ok')", "ok"},
      {"case 2 of 1: nosuch; 2: Print('two') end", "two"},
      {"while False do x := ); Print('ok')", "ok"},
      {"Print('a'); x := ; Print('b')", "a!文法エラーです[]"},
      {"case 1 of 1: Print('a'); 2 Print('b') end", "a!式が不正です[case]"},
      {"for i := 1 to 3 do if i = 2 then x := nosuch else Print(IntToStr(i))",
       "1!変数または関数は定義されていません[nosuch]"},
  });
}

TEST(DazuDavoreTest, ErrorMessages) {
  // Syntax errors name the offending token in brackets, and the brackets are empty at the end of
  // the input. A block or case without end names its keyword. An unknown name and a type mismatch
  // each name the identifier.
  RunTable({
      {"1 := 2", "!文法エラーです[1]"},
      {"x 1", "!文法エラーです[1]"},
      {"foo := 1", "!文法エラーです[foo]"},
      {"Print 'a'", "!文法エラーです['a']"},
      {"Print('a', 'b')", "!文法エラーです[,]"},
      {"Print('a'", "!文法エラーです[]"},
      {"Copy('a', 1)", "!文法エラーです[)]"},
      {"for s := 1 to 2 do Print('a')", "!文法エラーです[for]"},
      {"for i = 1 to 2 do Print('a')", "!文法エラーです[for]"},
      {"for i := 1 do Print('a')", "!文法エラーです[for]"},
      {"for True := 1 to 2 do Print('a')", "!文法エラーです[for]"},
      {"if 1 Print('a')", "!文法エラーです[if]"},
      {"while 1 Print('a')", "!文法エラーです[while]"},
      {"repeat Print('a')", "!文法エラーです[repeat]"},
      {"begin Print('a')", "!endがありません[begin]"},
      {"True := 1", "!読取専用オブジェクトには代入できません[True]"},
      {"case 1 1: Print('a') end", "!ofがありません[case]"},
      {"case 1 of 1 Print('a') end", "!式が不正です[case]"},
      {"case 1 of 1: Print('a')", "!endがありません[case]"},
      {"x := z", "!変数または関数は定義されていません[z]"},
      {"s := x", "!変数の型が違います[x]"},
      {"x := s", "!変数の型が違います[s]"},
      {"s := Length('a')", "!関数の戻り値の型が違います[Length]"},
      {"x := IntToStr(1)", "!関数の戻り値の型が違います[IntToStr]"},
      {"s := 5", "!文法エラーです[5]"},
      {"x := 'a'", "!文法エラーです['a']"},
      {"x := (1 + 2", "!右括弧がありません"},
      {"x := )", "!文法エラーです[)]"},
      {"x := 1 + ", "!文法エラーです[]"},
      {"x := Print", "!変数または関数は定義されていません[Print]"},
      // A byte that forms no character is shown as a replacement character.
      {"\x82 := 1", "!文法エラーです[\xEF\xBF\xBD]"},
  });
  // These programs carry their own var sections, so they run without InBody. A bare "x := 1" has
  // no declared x at all.
  ZadHarness h;
  struct Case {
    const char* program;
    const char* expected;
  } programs[] = {
      {"var x, x: integer; begin end.", "!変数/定数名の重複定義[x]"},
      {"var True: integer; begin end.", "!変数/定数名の重複定義[True]"},
      {"var x: integer; begin x := 1", "!endがありません[Block]"},
      {"var x: byte; begin end.", "!文法エラーです[byte]"},
      {"var x integer; begin end.", "!文法エラーです[integer]"},
      {"var x: integer begin end.", "!文法エラーです[begin]"},
      {"var 1: integer; begin end.", "!文法エラーです[1]"},
      {"x := 1", "!文法エラーです[x]"},
  };
  // Each program is passed on failure so the failing case can be told apart.
  for (const Case& c : programs)
    EXPECT_EQ(h.Run(c.program), c.expected) << c.program;
}

TEST(DazuDavoreTest, DeepNestingIsAnErrorNotACrash) {
  // Builds n copies of s end to end.
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
      out += s;
    return out;
  };
  ZadHarness h;
  // Three hundred nested parentheses, three thousand chained additions and three hundred nested
  // ifs all stay within the nesting limit.
  EXPECT_EQ(
      h.Run(InBody("x := " + repeat("(", 300) + "7" + repeat(")", 300) + "; Print(IntToStr(x))")),
      "7");
  EXPECT_EQ(h.Run(InBody("x := 0" + repeat(" + 1", 3000) + "; Print(IntToStr(x))")), "3000");
  EXPECT_EQ(h.Run(InBody(repeat("if True then ", 300) + "Print('deep')")), "deep");
  // At five thousand, parentheses, unary minus, a chain of binary operators, nested ifs and nested
  // begin blocks all raise the same depth error instead of overflowing the native stack.
  EXPECT_EQ(h.Run(InBody("x := " + repeat("(", 5000) + "7" + repeat(")", 5000))),
            "!入れ子が深すぎます");
  EXPECT_EQ(h.Run(InBody("x := " + repeat("-", 5000) + "7")), "!入れ子が深すぎます");
  EXPECT_EQ(h.Run(InBody("x := 0" + repeat(" + 1", 5000))), "!入れ子が深すぎます");
  EXPECT_EQ(h.Run(InBody("s := ''" + repeat(" + 'a'", 5000))), "!入れ子が深すぎます");
  // The Print before the deep ifs has already run, which shows that the depth error is raised
  // during execution.
  EXPECT_EQ(h.Run(InBody("Print('a'); " + repeat("if True then ", 5000) + "Print('deep')")),
            "a!入れ子が深すぎます");
  EXPECT_EQ(h.Run(InBody(repeat("begin ", 5000) + "Print('b')" + repeat(" end", 5000))),
            "!入れ子が深すぎます");
  // The run after such an error starts from a clean state.
  EXPECT_EQ(h.Run(InBody("Print('again')")), "again");
}

// CP932 bytes: ア 0x83 0x41, イ 0x83 0x43, 表 0x95 0x5C.
TEST(DazuDavoreTest, JapaneseText) {
  // Length and Pos count bytes, so ア plus 表 has length 4 and 'A' after ア is found at 3. UpperCase
  // leaves the 0x41 trail byte of ア alone. Copy never splits a character: (1, 3) stops after ア,
  // and (2, 9) starts at イ. The 0x5C trail byte of 表 does not swallow the quote that follows it.
  RunTable({
      {"s := '\x83\x41\x95\x5C'; Print(s); Print(IntToStr(Length(s)))", "\x83\x41\x95\x5C|4"},
      {"Print(UpperCase('\x83\x41"
       "a') + LowerCase('\x83\x41"
       "A'))",
       "\x83\x41\x41\x83\x41\x61"},
      {"Print(IntToStr(Pos('A', '\x83\x41"
       "A')))",
       "3"},
      {"Print(Copy('\x83\x41\x83\x43', 1, 3) + ',' + Copy('\x83\x41\x83\x43', 2, 9))",
       "\x83\x41,\x83\x43"},
      {"Print('a') // \x83\x41\x83\x43 \x95\x5C'", "a"},
      {"s := '\x95\x5C'''; Print(s)", "\x95\x5C'"},
      {"if '\x83\x41' = '\x83\x41' then Print('same')", "same"},
  });
}

// --- the host side

class HostTest : public ::testing::Test {
 protected:
  // Registers three host routines from prototype text before any run. Each callback gets the
  // routine's name, its index and the argument frame.
  HostTest() {
    h.zad.DeclarePrototype.push_back("function Tick(X:Integer):Integer;Index 9;");
    h.zad.DeclarePrototype.push_back("function Echo(A:String;B:Integer):String;Index 3;");
    h.zad.DeclarePrototype.push_back("function Half(X:Real):Real;Index 4;");
    // Tick prints its argument, logs name/index/parameter name, and returns the argument
    // unchanged.
    h.zad.IntFuncParam = [this](const std::string& name, int32_t index, const TZadArguments& a,
                                int&, int64_t& result) {
      h.out.push_back(std::to_string(a[0].IntValue));
      calls.push_back(name + "/" + std::to_string(index) + "/" + a[0].Name);
      result = a[0].IntValue;
    };
    // A negative second argument sets err to -7, which ends the run through ErrorProc. Otherwise
    // the result is the string with the number appended.
    h.zad.StrFuncParam = [this](const std::string&, int32_t, const TZadArguments& a, int& err,
                                std::string& result) {
      if (a[1].IntValue < 0) err = -7;
      result = a[0].StrValue + std::to_string(a[1].IntValue);
    };
    // Half returns half of its real argument.
    h.zad.RealFuncParam = [](const std::string&, int32_t, const TZadArguments& a, int&,
                             double& result) { result = a[0].RealValue / 2; };
    // Turns a host error code into the message shown after "!".
    h.zad.ErrorProc = [](int code, std::string& message) {
      message = "host error " + std::to_string(code);
    };
  }
  ZadHarness h;
  // Record of Tick calls as name/index/parameter name.
  std::vector<std::string> calls;
};

TEST_F(HostTest, EvaluationOrder) {
  // Every CASE label in order, the WHILE condition on every pass, the FOR limit once.
  EXPECT_EQ(
      h.Run(InBody("case 2 of Tick(1), Tick(2), Tick(3): Print('m'); Tick(4): Print('n') end")),
      "1|2|3|m|4");
  // The condition is evaluated on each of the three passes, for i = 0, 1 and 2; the loop stops at
  // 2.
  EXPECT_EQ(h.Run(InBody("i := 0; while Tick(i) < 2 do i := i + 1")), "0|1|2");
  EXPECT_EQ(h.Run(InBody("i := 0; repeat i := i + 1 until Tick(i) = 2")), "1|2");
  // Both limits are evaluated once, before the body runs three times.
  EXPECT_EQ(h.Run(InBody("for i := Tick(1) to Tick(3) do Print('b')")), "1|3|b|b|b");
  // What stands left of an error is evaluated before the error is raised.
  EXPECT_EQ(h.Run(InBody("x := Tick(1) + nosuch")), "1!変数または関数は定義されていません[nosuch]");
  EXPECT_EQ(h.Run(InBody("x := Tick(Tick(5)")), "5!文法エラーです[]");
  EXPECT_EQ(h.Run(InBody("x := (Tick(6)")), "6!右括弧がありません");
  // The callback sees the routine name uppercased, index 9 and the declared parameter name X.
  EXPECT_EQ(calls.back(), "TICK/9/X");
}

TEST_F(HostTest, HostFunctionsAndArgumentFrames) {
  // Echo('b', 2) gives 'b2', so the outer call is Echo('ab2', 1), which gives 'ab21'.
  EXPECT_EQ(h.Run(InBody("Print(Echo('a' + Echo('b', 2), 1))")), "ab21");
  // Half(5) is 2.5, which is truncated to 2 when assigned to an integer.
  EXPECT_EQ(h.Run(InBody("r := Half(3); Print(FloatToStr(r)); x := Half(5); Print(IntToStr(x))")),
            "1.5|2");
  EXPECT_EQ(h.Run(InBody("Print('a'); s := Echo('x', -1); Print('b')")), "a!host error -7");
  h.zad.ErrorProc = nullptr;
  // Without ErrorProc, the host error still ends the run, but its message is empty.
  EXPECT_EQ(h.Run(InBody("s := Echo('x', -1)")), "!");
  // A callback that is not assigned gives 0 or empty and no error.
  h.zad.StrFuncParam = nullptr;
  h.zad.IntFuncParam = nullptr;
  // With the callbacks cleared, Echo gives '' and Tick gives 0, so only "0" is printed.
  EXPECT_EQ(h.Run(InBody("Print(Echo('x', 1) + IntToStr(Tick(4)))")), "0");
}

TEST_F(HostTest, ObjectsAskTheHostOnEveryRead) {
  int64_t host_value = 10;
  std::vector<std::string> log;
  // "Fixed" is the read-only object, as the assignment error below shows. The 4 and 5 are the
  // indexes the callback receives.
  h.zad.DefineIntegerObject("Row", false, 4, 0);
  h.zad.DefineIntegerObject("Fixed", true, 5, 3);
  h.zad.DefineString("Title", "t0", 6, true, false);
  // Mode 0 is a read and mode 1 a write; value carries the stored value in and the result out. A
  // write of a value below 1 is refused with -4.
  h.zad.IntObjParam = [&](const std::string& name, int32_t index, uint8_t mode, int& err,
                          int64_t& value) {
    log.push_back(name + "/" + std::to_string(index) + "/" + std::to_string(mode) + "/" +
                  std::to_string(value));
    if (mode == 0) {
      value = host_value++;
    } else if (value < 1) {
      err = -4;
    }
  };
  h.zad.StrObjParam = [&](const std::string& name, int32_t, uint8_t mode, int&,
                          std::string& value) {
    log.push_back(name + "/" + std::to_string(mode) + "/" + value);
    if (mode == 0) value = "host";
  };
  // Reads return 10, 11 and 12 from the host. The log shows that a read passes the stored value,
  // which only a write changes: 0 twice, then 7 after "Row := 7".
  EXPECT_EQ(h.Run(InBody("Print(IntToStr(Row)); Print(IntToStr(Row)); Row := 7; "
                         "Print(IntToStr(Row)); s := Title; Title := 'x' + s; Print(Title)")),
            "10|11|12|host");
  EXPECT_EQ(log, (std::vector<std::string>{"Row/4/0/0", "Row/4/0/0", "Row/4/1/7", "Row/4/0/7",
                                           "Title/0/t0", "Title/1/xhost", "Title/0/xhost"}));
  // The failing write goes through ErrorProc, as a host function error does.
  EXPECT_EQ(h.Run(InBody("Row := 0")), "!host error -4");
  EXPECT_EQ(h.Run(InBody("Fixed := 1")), "!読取専用オブジェクトには代入できません[Fixed]");
  // The name clashes with Row regardless of case, so defining it throws.
  EXPECT_THROW(h.zad.DefineInteger("ROW", false, 1), EZadError);
  // Host definitions survive runs.
  EXPECT_EQ(h.Run(InBody("x := Fixed; Print(IntToStr(x))")), "13");
}

TEST_F(HostTest, DialogsGoThroughTheHost) {
  // IsDefine matches a whole entry of this list ignoring case: 'ver124' matches, but the prefix
  // 'VER12' does not.
  h.zad.Define = {"ZAD For PoroEditor", "VER124"};
  // The harness host answers the message box with 6, the first input box with 'typed' and the
  // cancelled one with its default 'd', and the Shell call with 42.
  EXPECT_EQ(h.Run(InBody(
                "x := MessageBox('t', 'c', 4); Print(IntToStr(x)); "
                "Print(InputBox('c', 'p', 'd') + InputBox('c', 'cancel', 'd')); "
                "Print(IntToStr(Shell('f.txt', ''))); "
                "if IsDefine('ver124') then Print('yes'); if IsDefine('VER12') then Print('no')")),
            "6|typedd|42|yes");
  // Each dialog and shell request reaches the host exactly once, with its arguments.
  EXPECT_EQ(h.host.boxes, std::vector<std::string>{"t/c/4"});
  EXPECT_EQ(h.host.shelled, std::vector<std::string>{"f.txt"});
  // Without a host the program runs headless.
  h.zad.Host = nullptr;
  // With no host, MessageBox gives 1 and InputBox returns its default.
  EXPECT_EQ(h.Run(InBody("Print(IntToStr(MessageBox('t', 'c', 0)) + InputBox('c', 'p', 'd'))")),
            "1d");
}

TEST_F(HostTest, EventsAtTheStartOfEveryStatementList) {
  h.Run(InBody("for i := 1 to 3 do begin end; for i := 1 to 3 do x := 1"));
  // The program body polls once and each of the three begin…end blocks polls once. The loop whose
  // body is a single assignment adds no poll here.
  EXPECT_EQ(h.host.polls, 4);  // the body and three blocks
}

TEST_F(HostTest, StopEndsTheRun) {
  int polls = 0;
  h.host.on_poll = [&] {
    // The third poll requests a stop.
    if (++polls == 3) h.zad.Stop();
  };
  // Poll 1 is the body's, poll 2 comes before the first block prints 'x', and poll 3 stops the run
  // before the second block.
  EXPECT_EQ(h.Run(InBody("while True do begin Print('x') end")), "x!実行を中断しました");
  EXPECT_FALSE(h.zad.Running());
  h.zad.Stop();  // not running: nothing happens
  // Waits end when stopped: a long Sleep and Pause.
  polls = 0;
  // The long Sleep keeps polling while it waits, so Stop ends it and 'b' never prints; the largest
  // 64-bit duration is handled the same way.
  EXPECT_EQ(h.Run(InBody("Print('a'); Sleep(600000); Print('b')")), "a!実行を中断しました");
  polls = 0;
  EXPECT_EQ(h.Run(InBody("Sleep(9223372036854775807)")), "!実行を中断しました");
  bool pause_called = false;
  h.zad.PauseProc = [&] { pause_called = true; };
  polls = 0;
  // Pause calls PauseProc, then waits until Stop ends the run.
  EXPECT_EQ(h.Run(InBody("Pause; Print('b')")), "!実行を中断しました");
  EXPECT_TRUE(pause_called);
}

// A loop whose body is a single statement has no statement list of its own; it must still
// reach the host's poll, or Stop (Esc, Ctrl+C) could never end it.
TEST_F(HostTest, StopEndsTightLoops) {
  int polls = 0;
  h.host.on_poll = [&] {
    // The stop happens on the second poll.
    if (++polls == 2) h.zad.Stop();  // the first poll is the program body's
  };
  for (const char* loop : {
           "while True do",
           "while True do ;",
           "while True do x := x + 1",
           "while x = 0 do if y = 0 then y := 1 else y := 0",
           "while True do case y of 1: y := 0; 0: y := 1 end",
           "while True do while True do",
           "for i := 1 to 2147483647 do",
           "for x := 1 to 2147483647 do for y := 1 to 2147483647 do",
           "repeat until False",
       }) {
    polls = 0;
    // Exactly two polls for each loop shows that the loop itself reached the poll once and then
    // stopped, in every form, including empty bodies and nested loops.
    EXPECT_EQ(h.Run(InBody(loop)), "!実行を中断しました") << loop;
    EXPECT_EQ(polls, 2) << loop;
    EXPECT_FALSE(h.zad.Running());
  }
}

// A program cannot exhaust memory: strings stop growing at a limit with the language's error,
// and an allocation failure ends the run as an EZadError.
TEST_F(HostTest, MemoryFailuresEndOnlyTheRun) {
  // Lowers the string length limit to 1 MiB.
  h.zad.MaxStringLength = 1 << 20;  // the default takes long to reach under the sanitizers
  // Doubling, s + 'x' + s and Insert of s into itself all hit the same length error instead of
  // exhausting memory.
  EXPECT_EQ(h.Run(InBody("s := 'a'; while True do s := s + s")), "!文字列が長すぎます");
  EXPECT_EQ(h.Run(InBody("s := 'a'; while True do s := s + 'x' + s")), "!文字列が長すぎます");
  EXPECT_EQ(h.Run(InBody("s := 'ab'; while True do s := Insert(s, s, 2)")), "!文字列が長すぎます");
  // Up to the limit is allowed.
  EXPECT_EQ(h.Run(InBody("s := 'a'; while Length(s) < 1048576 do s := s + s; "
                         "Print(IntToStr(Length(s)))")),
            "1048576");
  // An allocation failure inside a host callback becomes the memory error of this run; Running is
  // false afterwards and the next run works.
  h.zad.StrFuncParam = [](const std::string&, int32_t, const TZadArguments&, int&, std::string&) {
    throw std::bad_alloc();
  };
  EXPECT_EQ(h.Run(InBody("Print('a'); s := Echo('x', 1); Print('b')")), "a!メモリが不足しています");
  EXPECT_FALSE(h.zad.Running());
  EXPECT_EQ(h.Run(InBody("Print('again')")), "again");
}

TEST_F(HostTest, ExecuteWhileRunningIsRefused) {
  std::string refusal;
  // A nested Execute from inside a host procedure throws EZadError. The outer program continues,
  // so x still prints 5.
  h.zad.ProcParam = [&](const std::string&, int32_t, const TZadArguments& a, int&) {
    h.out.push_back(a[0].StrValue);
    if (a[0].StrValue == "again") {
      try {
        h.zad.Execute();
      } catch (const EZadError& e) {
        refusal = e.what();
      }
    }
  };
  EXPECT_EQ(h.Run(InBody("x := 5; Print('again'); Print(IntToStr(x))")), "again|5");
  EXPECT_EQ(refusal, "ZADプログラムは既に実行中です");
}

TEST(DazuDavorePrototypeTest, DeclaresRoutines) {
  TDazuDavore zad;
  // The second argument false declares a host routine; surrounding spaces are ignored.
  zad.DeclareRoutine("  procedure P(A,B:Integer;C:String);Index 7;  ", false);
  // Lookups ignore case.
  const TZadRoutine* p = zad.FindProcedure("p");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Index, 7);
  ASSERT_EQ(p->Parameters.size(), 3u);
  EXPECT_EQ(p->Parameters[0].Name, "A");
  EXPECT_EQ(p->Parameters[1].Type, ztInteger);
  EXPECT_EQ(p->Parameters[2].Name, "C");
  EXPECT_EQ(p->Parameters[2].Type, ztString);
  // "Var" is accepted as a parameter name and stored uppercased, as "VAR".
  zad.DeclareRoutine("function Sqrt(Var: Real): Real;Index 1;", false);
  const TZadRoutine* f = zad.FindFunction("SQRT");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ResultType, ztReal);
  EXPECT_EQ(f->Parameters[0].Name, "VAR");
  zad.DeclareRoutine("procedure Q;", false);
  // A prototype without an Index clause gets 0.
  EXPECT_EQ(zad.FindProcedure("Q")->Index, 0);
  // Built-ins such as Sleep and UpperCase are already declared, with fixed indexes.
  EXPECT_EQ(zad.FindProcedure("Sleep")->Index, 2);
  EXPECT_TRUE(zad.FindProcedure("Sleep")->BuiltIn);
  EXPECT_EQ(zad.FindFunction("UpperCase")->Index, 0x100A);

  struct Case {
    const char* line;
    const char* message;
  } errors[] = {
      {"proc P;", "定義エラーです"},
      {"procedure P", "定義エラーです"},
      {"procedure 1;", "定義エラーです"},
      {"function F(A:Integer);", "定義エラーです"},
      {"function F:Byte;", "定義エラーです"},
      {"procedure R(A:Integer;", "定義エラーです"},
      {"procedure R(A,A:Integer);", "仮引数名の重複定義[A]"},
      {"procedure R(A:Integer;B,A:String);", "仮引数名の重複定義[A]"},
      {"procedure R(1:Integer);", "文法エラーです[1]"},
      {"procedure R(A:Byte);", "文法エラーです[BYTE]"},
      {"procedure R(A Integer);", "文法エラーです[INTEGER]"},
      {"procedure R(A:Integer B:Integer);", "文法エラーです[B]"},
      {"function Copy(S:String):String;", "手続き/関数の重複宣言[COPY]"},
      {"procedure p;", "手続き/関数の重複宣言[P]"},
      {"function P:Integer;", "手続き/関数の重複宣言[P]"},
  };
  // Each bad prototype must throw EZadError with exactly this message. A name clash counts between
  // procedures and functions and with built-ins, ignoring case.
  for (const Case& c : errors) {
    try {
      zad.DeclareRoutine(c.line, false);
      ADD_FAILURE() << "no error: " << c.line;
    } catch (const EZadError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.line;
    }
  }
  // None of the failed declarations of R left a partial entry.
  EXPECT_EQ(zad.FindProcedure("R"), nullptr);
}

// Execute declares DeclarePrototype again on each run. A bad entry ends the run with its
// declaration error, and removing it removes the routine at the next run.
TEST(DazuDavorePrototypeTest, ExecuteRedeclaresHostRoutines) {
  ZadHarness h;
  h.zad.DeclarePrototype.push_back("procedure P(A,A:Integer);");
  EXPECT_EQ(h.Run("Print('a')"), "!仮引数名の重複定義[A]");
  h.zad.DeclarePrototype.pop_back();
  EXPECT_EQ(h.Run("Print('a')"), "a");
  EXPECT_EQ(h.zad.FindProcedure("P"), nullptr);
  // A built-in declared with an index the interpreter does not know.
  h.zad.DeclareRoutine("function Foo(S:String):String;Index $1FFF;", true);
  h.zad.DeclareRoutine("procedure Bar(S:String);Index $0009;", true);
  h.zad.DeclareRoutine("function Baz(S:Integer):String;Index $1001;", true);
  EXPECT_EQ(h.Run("Print(Foo('a'))"), "!未宣言の組み込み関数です[FOO]");
  EXPECT_EQ(h.Run("Bar('a')"), "!未宣言の組み込み手続きです[BAR]");
  EXPECT_EQ(h.Run("Print(Baz(1))"), "!未宣言の組み込み関数です[BAZ]");
}

}  // namespace
}  // namespace poro
