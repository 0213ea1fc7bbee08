// Safe file names: what a path or name from anywhere becomes before it is packed or written.

#include "bundle/names/safe_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tandra::bundle {
namespace {

struct Case {
    std::string input;
    std::string expected;
};

TEST(SafeFileName, GivesOneNameEverySystemAccepts) {
    const std::string a130(130, 'a');
    const std::string a100(100, 'a');
    const std::string exactly120 = std::string(116, 'b') + ".txt";
    std::string two_byte_letters;
    std::string fifty_of_them;
    for (int i = 0; i < 70; ++i) {
        two_byte_letters += "é";
        if (i < 50) {
            fifty_of_them += "é";
        }
    }
    const Case cases[] = {
        {"C:\\Users\\me\\Videos\\intro.mp4", "intro.mp4"},
        {"clips/intro.mp4", "intro.mp4"},
        {"clips/intro/", "intro"},
        {"clips\\intro\\\\", "intro"},
        {"", "file"},
        {"/", "file"},
        {"\\\\\\", "file"},
        {"a<b>c:d|e?f.png", "a_b_c_d_e_f.png"},
        {"say \"hi\" *now*.txt", "say _hi_ _now_.txt"},
        {"tab\there\nline.txt", "tab_here_line.txt"},
        {"del\x7f" "and\xc2\x85.txt", "del_and_.txt"},
        {"Café Ünïcödé.png", "Café Ünïcödé.png"},
        {"name. . .", "name"},
        {". . ..", "file"},
        {"CON.txt", "_CON.txt"},
        {"nul", "_nul"},
        {"Com7.tar.gz", "_Com7.tar.gz"},
        {"LPT9", "_LPT9"},
        {"aux.", "_aux"},
        {"console.log", "console.log"},
        {"com0.txt", "com0.txt"},
        {"com10.txt", "com10.txt"},
        {".con", ".con"},
        {exactly120, exactly120},
        {a130 + ".png", a100 + ".png"},
        {a130 + "." + std::string(20, 'x'), a100},
        {a130 + "." + std::string(16, 'x'), a100 + "." + std::string(16, 'x')},
        {"." + a130, "." + std::string(99, 'a')},
        {two_byte_letters + ".mp4", fifty_of_them + ".mp4"},
        {"bad\xff" "byte.txt", "bad\xef\xbf\xbd" "byte.txt"},
        // A cut that would end the name in spaces or dots loses them too.
        {std::string(98, 'a') + " ." + std::string(30, 'b'), std::string(98, 'a')},
        {std::string(98, 'a') + " ." + std::string(30, 'b') + ".png", std::string(98, 'a') + ".png"},
        {std::string(100, ' ') + std::string(30, 'b') + ".png", "file.png"},
        // A name Windows reserves is looked for in what the cut leaves.
        {"nul" + std::string(120, ' ') + "x.png", "_nul.png"},
        {"nul" + std::string(137, ' ') + "\xff  ]\xa9;\xc3\xc3\xa9", "_nul"},
        {"con.txt" + std::string(120, 'a'), "_con.txt" + std::string(93, 'a')},
        {"aux" + std::string(130, 'a'), "aux" + std::string(97, 'a')},
        // A reserved name of the longest length is cut once its mark makes it longer.
        {"CON." + std::string(116, 'a'), "_CON." + std::string(95, 'a')},
        {"CON." + std::string(112, 'a') + ".txt", "_CON." + std::string(95, 'a') + ".txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(safe_file_name(c.input), c.expected) << "input: " << c.input;
        // A safe name stays as it is.
        EXPECT_EQ(safe_file_name(c.expected), c.expected) << "input: " << c.input;
    }
}

TEST(SafeFileName, TheCharacterFilterKeepsSeparatorsForItsCaller) {
    std::string out = "kept/";
    append_safe_name_characters("a/b\\c:d\x01\"e", out);
    EXPECT_EQ(out, "kept/a/b\\c_d__e");
}

}  // namespace
}  // namespace tandra::bundle
