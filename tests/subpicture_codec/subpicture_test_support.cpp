/*
 * Builds the fixtures the codec tests share. These are a tree of timed meta-command entries under
 * SPUParams/Tracks/SP_DCMetaCmds, a capture that replaces the diagnostics sink while it lives,
 * 8-bit pixmaps from explicit rows or seeded noise, and a script compiled into its byte table.
 */
#include "subpicture_test_support.h"

#include <gtest/gtest.h>

#include <random>

#include "records/byte_stream.h"
#include "subpicture_codec/dcsq_compiler.h"

namespace lumora::testing {

MetaCommands::MetaCommands() {
    // mEntries points into mRoot's own chain of subtrees; each Entry appends to it.
    mEntries = mRoot.AddTree("SPUParams")->AddTree("Tracks")->AddArray("SP_DCMetaCmds");
}

// Each call appends one entry holding its time and returns the entry's new "data" array, ready for
// Add.
AVTreeArray* MetaCommands::Entry(double seconds) {
    AVTree* entry = mEntries->AppendTree();
    entry->AddDoubleC("time", seconds);
    return entry->AddArray("data");
}

AVTree* MetaCommands::Add(AVTreeArray* data, const std::string& name,
                          std::initializer_list<std::pair<const char*, std::int32_t>> keys) {
    AVTree* command = data->AddTree(name);
    for (const auto& [key, value] : keys) command->AddIntC(key, value);
    return command;
}

DiagnosticsCapture::DiagnosticsCapture() {
    // The lambda holds this, so the destructor must put the previous sink back before the object
    // goes.
    mPrevious = SetDiagnosticsSink([this](std::string_view text) { mText += text; });
}

DiagnosticsCapture::~DiagnosticsCapture() {
    SetDiagnosticsSink(mPrevious);
}

WinPIPixmap PixmapOf(std::uint32_t width, const std::vector<std::vector<Byte>>& rows) {
    WinPIPixmap pixmap(width, static_cast<std::uint32_t>(rows.size()), 8);
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < width; ++x)
            pixmap.SetIndex(static_cast<std::int16_t>(y), static_cast<std::int16_t>(x), rows[y][x]);
    return pixmap;
}

// mt19937 is deterministic, so the same seed always yields the same picture.
WinPIPixmap NoisyPicture(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
    WinPIPixmap pixmap(width, height, 8);
    std::mt19937 random(seed);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // Pixels in the first or last row or column are index 1, so every picture has a
            // border.
            const bool border = x == 0 || y == 0 || x + 1 == width || y + 1 == height;
            // Runs of random length, so that every code width occurs.
            const Byte value = border ? 1 : static_cast<Byte>(random() % 4);
            pixmap.SetIndex(static_cast<std::int16_t>(y), static_cast<std::int16_t>(x), value);
            // About one interior pixel in three starts a run of up to 79 more copies. The inner
            // bound x + 1 < width - 1 stops before the last column, and x advances in place so the
            // outer loop resumes after the run.
            if (!border && random() % 3 == 0) {
                const std::uint32_t run = random() % 80;
                for (std::uint32_t k = 1; k <= run && x + 1 < width - 1; ++k) {
                    ++x;
                    pixmap.SetIndex(static_cast<std::int16_t>(y), static_cast<std::int16_t>(x),
                                    value);
                }
            }
        }
    }
    return pixmap;
}

// A nonzero result from ParseDCSQScript fails the test, but the sink's bytes are still returned.
std::vector<Byte> Compiled(const std::string& script, std::uint16_t offset) {
    MemorySink sink;
    EXPECT_EQ(ParseDCSQScript(script, sink, offset), 0) << script;
    return sink.Bytes();
}

}  // namespace lumora::testing
