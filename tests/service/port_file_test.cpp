#include "service/port_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using service_test::read_file;
using service_test::write_file;

const std::string invalid = "Invalid saved connection";
const std::string occupied =
    "Saved caption port is occupied. Close the other Corvel preview instance and try again.";
const std::string json_reader_error = "[json.exception.parse_error";

struct Case {
    std::string content;
    std::optional<std::uint16_t> port;  // when no error is expected
    std::string error_start;            // the start of the expected error's text
};

TEST(SavedPort, ReadsAnUnsignedPortFromTheConnectionFile) {
    const std::vector<Case> cases = {
        {R"({"port":53124})", 53124, ""},
        {"\n\t { \"port\" : 8080, \"note\": \"kept\" } \r\n", 8080, ""},
        {R"({"port":1})", 1, ""},
        {R"({"port":65535})", 65535, ""},
        {R"({"port":0})", std::nullopt, invalid},
        {R"({"port":65536})", std::nullopt, invalid},
        {R"({"port":18446744073709551616})", std::nullopt, invalid},
        {R"({"port":-1})", std::nullopt, invalid},
        {R"({"port":8080.0})", std::nullopt, invalid},
        {R"({"port":8e3})", std::nullopt, invalid},
        {R"({"port":"8080"})", std::nullopt, invalid},
        {R"({"port":null})", std::nullopt, invalid},
        {R"({"Port":8080})", std::nullopt, invalid},
        {R"({})", std::nullopt, invalid},
        {R"([8080])", std::nullopt, invalid},
        {"8080", std::nullopt, invalid},
        {"null", std::nullopt, invalid},
        {"", std::nullopt, json_reader_error},
        {R"({"port":08080})", std::nullopt, json_reader_error},
        {R"({"port":8080}x)", std::nullopt, json_reader_error},
        {R"({"port":8080}{})", std::nullopt, json_reader_error},
        {R"({"port":8080)", std::nullopt, json_reader_error},
        {"{\"port\":8080,\"note\":\"caf\xe9\"}", std::nullopt, "file content is not valid UTF-8"},
        {std::string("{\"port\":8080}\0", 14), std::nullopt, json_reader_error},
        {std::string("{\"port\":8080}\n\0{}", 17), std::nullopt, json_reader_error},
        {std::string("{\"port\":\0 8080}", 15), std::nullopt, json_reader_error},
        {std::string("{\"port\":8080,\"note\":\"\0\"}", 24), std::nullopt, json_reader_error},
    };
    for (const Case& each : cases) {
        service_test::TempDir dir;
        write_file(dir.path() / "connection.json", each.content);

        const auto saved = service::saved_port(dir.path() / "connection.json");

        if (each.error_start.empty()) {
            ASSERT_TRUE(saved.ok()) << each.content << ": " << saved.error().text();
            EXPECT_EQ(*saved, each.port) << each.content;
        } else {
            ASSERT_FALSE(saved.ok()) << each.content;
            EXPECT_EQ(saved.error().text().rfind(each.error_start, 0), 0u)
                << each.content << ": " << saved.error().text();
        }
    }
}

TEST(SavedPort, NoFileMeansNoSavedPortButAnUnreadableOneIsAnError) {
    service_test::TempDir dir;
    const auto missing = service::saved_port(dir.path() / "connection.json");
    ASSERT_TRUE(missing.ok()) << missing.error().text();
    EXPECT_EQ(*missing, std::nullopt);

    fs::create_directory(dir.path() / "connection.json");
    const auto directory = service::saved_port(dir.path() / "connection.json");
    ASSERT_FALSE(directory.ok());
    EXPECT_EQ(directory.error().text(), std::strerror(EISDIR));
}

// The connection file as something other than a small regular file.
struct KindCase {
    const char* name;
    std::function<void(const fs::path& connection_file)> make;
    std::optional<std::uint16_t> port;  // when no error is expected
};

// A JSON document of exactly `size` bytes, padded with spaces.
std::string padded_document(std::size_t size) {
    std::string document = R"({"port":8080})";
    document.resize(size, ' ');
    return document;
}

// Runs `saved_port` on its own thread, so that a read that never returns fails the test
// instead of hanging it; a FIFO's open is released by opening its other end.
base::Result<std::optional<std::uint16_t>> saved_port_promptly(const fs::path& file) {
    auto reading = std::async(std::launch::async, [&] { return service::saved_port(file); });
    if (reading.wait_for(20s) != std::future_status::ready) {
        ADD_FAILURE() << "the read did not return";
        ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK));
    }
    return reading.get();
}

TEST(SavedPort, OnlyARegularFileOfAtMost64KiBIsRead) {
    const KindCase cases[] = {
        {"FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         std::nullopt},
        {"symbolic link to /dev/zero",
         [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, std::nullopt},
        {"symbolic link to a regular file",
         [](const fs::path& file) {
             write_file(file.parent_path() / "elsewhere.json", R"({"port":8080})");
             fs::create_symlink("elsewhere.json", file);
         },
         8080},
        {"64 KiB", [](const fs::path& file) { write_file(file, padded_document(64 * 1024)); },
         8080},
        {"64 KiB and one byte",
         [](const fs::path& file) { write_file(file, padded_document(64 * 1024 + 1)); },
         std::nullopt},
    };
    for (const KindCase& each : cases) {
        SCOPED_TRACE(each.name);
        service_test::TempDir dir;
        const fs::path file = dir.path() / "connection.json";
        each.make(file);

        const auto saved = saved_port_promptly(file);

        if (each.port) {
            ASSERT_TRUE(saved.ok()) << saved.error().text();
            EXPECT_EQ(*saved, each.port);
        } else {
            ASSERT_FALSE(saved.ok());
            EXPECT_EQ(saved.error().text(), invalid);
        }
    }
}

TEST(CheckOrSavePort, WithoutASavedPortTheAnnouncedOneIsSavedInCompactForm) {
    service_test::TempDir dir;
    write_file(dir.path() / "connection.json.new", "left over from a failed save, longer");

    ASSERT_TRUE(service::check_or_save_port(std::nullopt, 53124, dir.path()).ok());

    EXPECT_EQ(read_file(dir.path() / "connection.json"), R"({"port":53124})");
    EXPECT_FALSE(fs::exists(dir.path() / "connection.json.new"));
    const auto saved = service::saved_port(dir.path() / "connection.json");
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(*saved, 53124);
}

TEST(CheckOrSavePort, WithASavedPortNothingIsWrittenAndOnlyTheSamePortPasses) {
    service_test::TempDir dir;
    const std::string content = "{ \"port\": 8080, \"note\": \"kept\" }\n";
    write_file(dir.path() / "connection.json", content);

    EXPECT_TRUE(service::check_or_save_port(8080, 8080, dir.path()).ok());
    const auto other = service::check_or_save_port(8080, 8081, dir.path());
    ASSERT_FALSE(other.ok());
    EXPECT_EQ(other.error().text(), occupied);

    EXPECT_EQ(read_file(dir.path() / "connection.json"), content);
    EXPECT_FALSE(fs::exists(dir.path() / "connection.json.new"));
}

TEST(CheckOrSavePort, WriteAndRenameFailuresPassTheOperatingSystemsErrorOn) {
    service_test::TempDir cannot_write;
    fs::create_directory(cannot_write.path() / "connection.json.new");
    const auto written = service::check_or_save_port(std::nullopt, 8080, cannot_write.path());
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().text(), std::strerror(EISDIR));
    EXPECT_FALSE(fs::exists(cannot_write.path() / "connection.json"));

    service_test::TempDir cannot_rename;
    write_file(cannot_rename.path() / "connection.json" / "occupant", "");
    const auto renamed = service::check_or_save_port(std::nullopt, 8080, cannot_rename.path());
    ASSERT_FALSE(renamed.ok());
    EXPECT_EQ(renamed.error().text(), std::strerror(EISDIR));
    EXPECT_EQ(read_file(cannot_rename.path() / "connection.json.new"), R"({"port":8080})");
}

}  // namespace
