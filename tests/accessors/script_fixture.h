// A fresh default script with helpers that add program chains of given kinds.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "accessors/lumora_accessor.h"
#include "accessors/pgc_accessor.h"
#include "runtime/assertion.h"
#include "tree/node_ref.h"

namespace lumora {

class ScriptFixture : public ::testing::Test {
  protected:
    ScriptFixture() { script.InitDefaultScript(); }

    /// A new program chain of the domain; its id.
    std::string AddPGC(const char* domain, bool entry = false, const char* group = "",
                       bool filtered = false) {
        CPGCArrayAccessor pgc = script.AddPGC();
        pgc.SetDomainText(domain);
        pgc.SetEntryType(entry);
        pgc.SetParentalGroupIDReference(group);
        pgc.SetFiltered(filtered);
        return pgc.GetName();
    }

    CPGCArrayAccessor Pgcs() const { return script.GetPGCAt(0); }

    AVTreeNodeRef held{new AVTree("DVDTitle")};
    AVTree* root = held.AsTree();
    CLumoraAccessor script{root};
};

/// Sets the assertion modes for one test and restores them afterwards.
class AssertModes {
  public:
    explicit AssertModes(uint32_t modes) : mSaved(SetAssertionModes(modes)) {}
    ~AssertModes() { SetAssertionModes(mSaved); }

  private:
    uint32_t mSaved;
};

}  // namespace lumora
