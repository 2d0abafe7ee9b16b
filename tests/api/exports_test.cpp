// The shared library's dynamic symbols are exactly the functions the public header declares.
#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::set<std::string> DeclaredFunctions() {
    std::ifstream in(LUMORA_HEADER);
    const std::string header{std::istreambuf_iterator<char>(in), {}};
    // Every declaration starts with the export marker and ends at the name's parenthesis.
    const std::regex declaration(R"(LM_EXPORT[^;(]*\b(LM_\w+)\s*\()");
    std::set<std::string> names;
    for (std::sregex_iterator it(header.begin(), header.end(), declaration), end; it != end; ++it) {
        names.insert((*it)[1]);
    }
    return names;
}

TEST(Exports, TheLibraryExportsExactlyTheHeadersFunctionsUnmangled) {
    const std::set<std::string> declared = DeclaredFunctions();
    ASSERT_GE(declared.size(), 30u) << "the header was not read";
    ASSERT_TRUE(declared.count("LM_PreprocessM2V") && declared.count("LM_EncodeAVIFile"));

    FILE* pipe = ::popen("nm -D --defined-only '" LUMORA_SHARED "'", "r");
    ASSERT_NE(pipe, nullptr);
    std::string listing;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) listing.append(buffer, n);
    ASSERT_EQ(::pclose(pipe), 0) << listing;

    std::set<std::string> exported;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        // "address type name"; symbols with a version node carry it after '@'.
        std::string name = line.substr(line.find_last_of(' ') + 1);
        name = name.substr(0, name.find('@'));
        EXPECT_NE(name.rfind("_Z", 0), 0u) << "mangled: " << name;
        EXPECT_NE(line.find(" T "), std::string::npos) << "not a function: " << line;
        exported.insert(name);
    }
    EXPECT_EQ(exported, declared);
}

}  // namespace
