// A fresh default script with helpers that add program chains of given kinds, and the
// assertion modes set for one test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "accessors/lumora_accessor.h"
#include "accessors/pgc_accessor.h"
#include "assert_modes.h"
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

}  // namespace lumora
