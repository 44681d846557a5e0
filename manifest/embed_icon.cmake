# Writes a C++ source that defines manifest::default_window_icon() over the bytes of a file.
# Run as: cmake -DINPUT=<raw RGBA file> -DOUTPUT=<source to write> -P embed_icon.cmake
file(READ "${INPUT}" hex HEX)
# Sixteen bytes to a line keeps the generated source readable in an editor or a debugger.
string(REPEAT "[0-9a-f]" 32 line)
string(REGEX REPLACE "(${line})" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}" "// Made by the build from ${INPUT}.
#include \"manifest/default_window_icon.h\"

namespace manifest {
namespace {

constexpr std::uint8_t bytes[] = {
${bytes}};

}  // namespace

std::span<const std::uint8_t, default_window_icon_bytes> default_window_icon() {
    static_assert(sizeof bytes == default_window_icon_bytes,
                  \"the raw icon must hold a 128 x 128 RGBA image\");
    return bytes;
}

}  // namespace manifest
")
