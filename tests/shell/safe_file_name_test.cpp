#include "shell/safe_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using shell::safe_file_name;

struct NameCase {
    const char* name;
    std::string suggested;
    std::string expected;
};

TEST(SafeFileName, OffersOneFileNameAndNeverAPath) {
    const std::string long_stem(300, 'a');
    const std::string long_name = long_stem + ".srt";
    const std::string long_accented = std::string(254, 'b') + "\xC3\xA9\xC3\xA9";  // "bb…éé"
    const NameCase cases[] = {
        {"a plain name", "captions.srt", "captions.srt"},
        {"spaces and letters beyond ASCII", "Hall B \xE2\x80\x93 r\xC3\xA9sum\xC3\xA9.txt",
         "Hall B \xE2\x80\x93 r\xC3\xA9sum\xC3\xA9.txt"},
        {"a path", "../../.config/autostart/x.desktop", "_.._.config_autostart_x.desktop"},
        {"an absolute path", "/etc/passwd", "_etc_passwd"},
        {"backslashes", "..\\..\\boot.ini", "_.._boot.ini"},
        {"a leading dot", ".bashrc", "bashrc"},
        {"leading dots and spaces", " . ..profile", "profile"},
        {"trailing spaces", "notes.txt   ", "notes.txt"},
        {"dots inside and at the end stay", "v1.2.export.", "v1.2.export."},
        {"a tab and a newline", "a\tb\nc.txt", "abc.txt"},
        {"NUL", std::string("a\0b.txt", 7), "ab.txt"},
        {"DEL and C1 controls",
         "a\x7F"
         "b\xC2\x85"
         "c\xC2\x9F.txt",
         "abc.txt"},
        {"a right-to-left override", "invoice\xE2\x80\xAEtxt.exe", "invoicetxt.exe"},
        {"bidi isolates and marks",
         "\xE2\x81\xA6"
         "a\xE2\x80\x8F"
         "b\xE2\x81\xA9.txt",
         "ab.txt"},
        {"zero-width and BOM",
         "\xEF\xBB\xBF"
         "a\xE2\x80\x8B"
         "b.txt",
         "ab.txt"},
        {"line separators",
         "a\xE2\x80\xA8"
         "b\xE2\x80\xA9"
         "c",
         "abc"},
        {"invalid UTF-8",
         "a\xFF"
         "b\xC3.txt",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD.txt"},
        {"an overlong encoding of a slash",
         "a\xC0\xAF"
         "b",
         "a\xEF\xBF\xBD\xEF\xBF\xBD"
         "b"},
        {"an encoded surrogate",
         "a\xED\xA0\x80"
         "b",
         "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         "b"},
        {"empty", "", "download"},
        {"only dots", "..", "download"},
        {"only a slash", "/", "_"},
        {"only controls and spaces", "\x01 \x02 ", "download"},
        {"too long, the extension kept", long_name, std::string(251, 'a') + ".srt"},
        {"too long, never cut inside a character", long_accented, std::string(254, 'b')},
        {"too long without an extension", long_stem, std::string(255, 'a')},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(safe_file_name(c.suggested), c.expected) << c.name;
    }
}

TEST(SafeFileName, WhatItOffersIsAlreadySafe) {
    for (const std::string suggested : {"../x", " .y", "a\x01z", "\xFF", ""}) {
        const std::string once = safe_file_name(suggested);
        EXPECT_EQ(safe_file_name(once), once) << suggested;
        EXPECT_EQ(once.find('/'), std::string::npos);
        EXPECT_NE(once.front(), '.');
        EXPECT_LE(once.size(), shell::longest_file_name);
    }
}

}  // namespace
