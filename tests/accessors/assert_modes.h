// Assertion modes set for the length of one test.
#pragma once

#include <cstdint>

#include "runtime/assertion.h"

namespace lumora {

/// Sets the assertion modes for one test and restores them afterwards.
class AssertModes {
  public:
    explicit AssertModes(uint32_t modes) : mSaved(SetAssertionModes(modes)) {}
    ~AssertModes() { SetAssertionModes(mSaved); }

  private:
    uint32_t mSaved;
};

}  // namespace lumora
