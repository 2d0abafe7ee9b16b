// Fixtures shared by the subpicture codec tests: meta-command trees, pixmaps and captured
// diagnostics.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "records/bit_engine.h"
#include "runtime/diagnostics_sink.h"
#include "runtime/pixmap.h"
#include "tree/multi_node.h"

namespace lumora::testing {

/// A subpicture stream tree with an "SP_DCMetaCmds" array to fill.
class MetaCommands {
  public:
    MetaCommands();
    /// Adds an entry at the time and returns its "data" array.
    AVTreeArray* Entry(double seconds);
    /// Adds a meta command with integer keys to an entry's data.
    static AVTree* Add(AVTreeArray* data, const std::string& name,
                       std::initializer_list<std::pair<const char*, std::int32_t>> keys = {});
    const AVTree& Tree() const { return mRoot; }

  private:
    AVTree mRoot{"SPUStream"};
    AVTreeArray* mEntries;
};

/// Collects the diagnostics texts while it lives.
class DiagnosticsCapture {
  public:
    DiagnosticsCapture();
    ~DiagnosticsCapture();
    const std::string& Text() const { return mText; }

  private:
    std::string mText;
    DiagnosticsSink mPrevious;
};

/// An 8-bit pixmap whose pixels are given row by row.
WinPIPixmap PixmapOf(std::uint32_t width, const std::vector<std::vector<Byte>>& rows);

/// A width x height picture of noise in indices 0..3 from the seed, with a border of index 1.
WinPIPixmap NoisyPicture(std::uint32_t width, std::uint32_t height, std::uint32_t seed);

/// The compiled table of a script at the offset (the test fails when it does not compile).
std::vector<Byte> Compiled(const std::string& script, std::uint16_t offset = 100);

}  // namespace lumora::testing
