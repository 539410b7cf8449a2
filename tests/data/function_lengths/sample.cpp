// Functions for the length checker: two over 80 lines, the rest shorter, with braces in
// comments, strings and lambdas that must not end or start a function.
namespace sample {

// Widget is the class case: its constructor is a long member function that starts inside a class
// body, and the braced initializer of y_ puts braces before the body that must not be taken for
// it.
class Widget {
public:
    // The statements x_ += 0 through x_ += 78 make seventy-nine lines, so with header and closing
    // brace this is one of the two functions over 80 lines. Widget(5) leaves x_ at 5 + 3081 =
    // 3086.
    Widget(int x) : x_(x), y_{x} {
        x_ += 0;
        x_ += 1;
        x_ += 2;
        x_ += 3;
        x_ += 4;
        x_ += 5;
        x_ += 6;
        x_ += 7;
        x_ += 8;
        x_ += 9;
        x_ += 10;
        x_ += 11;
        x_ += 12;
        x_ += 13;
        x_ += 14;
        x_ += 15;
        x_ += 16;
        x_ += 17;
        x_ += 18;
        x_ += 19;
        x_ += 20;
        x_ += 21;
        x_ += 22;
        x_ += 23;
        x_ += 24;
        x_ += 25;
        x_ += 26;
        x_ += 27;
        x_ += 28;
        x_ += 29;
        x_ += 30;
        x_ += 31;
        x_ += 32;
        x_ += 33;
        x_ += 34;
        x_ += 35;
        x_ += 36;
        x_ += 37;
        x_ += 38;
        x_ += 39;
        x_ += 40;
        x_ += 41;
        x_ += 42;
        x_ += 43;
        x_ += 44;
        x_ += 45;
        x_ += 46;
        x_ += 47;
        x_ += 48;
        x_ += 49;
        x_ += 50;
        x_ += 51;
        x_ += 52;
        x_ += 53;
        x_ += 54;
        x_ += 55;
        x_ += 56;
        x_ += 57;
        x_ += 58;
        x_ += 59;
        x_ += 60;
        x_ += 61;
        x_ += 62;
        x_ += 63;
        x_ += 64;
        x_ += 65;
        x_ += 66;
        x_ += 67;
        x_ += 68;
        x_ += 69;
        x_ += 70;
        x_ += 71;
        x_ += 72;
        x_ += 73;
        x_ += 74;
        x_ += 75;
        x_ += 76;
        x_ += 77;
        x_ += 78;
    }

    // A member whose whole body sits on its header line; Widget(5).Value() is 3086 + 5 = 3091.
    int Value() const noexcept { return x_ + y_; }

private:
    int x_;
    int y_;
};

// Long is the other function over 80 lines. Its opening lines hold a brace in a string, one in a
// trailing comment, one in a character literal and one in a block comment, plus the lambda's own
// braces, and none of these may end or start a function.
int Long(const char* s) {
    const char* open = "{";  // }
    const char close = '}';
    /* { */
    auto nested = [](int v) {
        return v + 1;
    };
    s += nested(0);
    s += nested(1);
    s += nested(2);
    s += nested(3);
    s += nested(4);
    s += nested(5);
    s += nested(6);
    s += nested(7);
    s += nested(8);
    s += nested(9);
    s += nested(10);
    s += nested(11);
    s += nested(12);
    s += nested(13);
    s += nested(14);
    s += nested(15);
    s += nested(16);
    s += nested(17);
    s += nested(18);
    s += nested(19);
    s += nested(20);
    s += nested(21);
    s += nested(22);
    s += nested(23);
    s += nested(24);
    s += nested(25);
    s += nested(26);
    s += nested(27);
    s += nested(28);
    s += nested(29);
    s += nested(30);
    s += nested(31);
    s += nested(32);
    s += nested(33);
    s += nested(34);
    s += nested(35);
    s += nested(36);
    s += nested(37);
    s += nested(38);
    s += nested(39);
    s += nested(40);
    s += nested(41);
    s += nested(42);
    s += nested(43);
    s += nested(44);
    s += nested(45);
    s += nested(46);
    s += nested(47);
    s += nested(48);
    s += nested(49);
    s += nested(50);
    s += nested(51);
    s += nested(52);
    s += nested(53);
    s += nested(54);
    s += nested(55);
    s += nested(56);
    s += nested(57);
    s += nested(58);
    s += nested(59);
    s += nested(60);
    s += nested(61);
    s += nested(62);
    s += nested(63);
    s += nested(64);
    s += nested(65);
    s += nested(66);
    s += nested(67);
    s += nested(68);
    s += nested(69);
    s += nested(70);
    s += nested(71);
    s += nested(72);
    s += nested(73);
    s += nested(74);
    s += nested(75);
    // Only the first character of open is read, so the result adds the codes of the two brace
    // characters.
    return open[0] + close;
}

// The trailing return type puts "-> int" between the parameters and the opening brace, a header
// form that still begins a short function.
auto Short(int v) -> int {
    return v;
}

}  // namespace sample
