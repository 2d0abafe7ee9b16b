#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumora {

class AVTree;

namespace AVUndo {

// Value children of history trees: a value equal to its default (0, false, empty) is not
// stored, and an absent child reads as the default.

uint32_t ReadUInt(const AVTree* tree, std::string_view name);
void WriteUInt(AVTree* tree, std::string_view name, uint32_t value);
int32_t ReadInt(const AVTree* tree, std::string_view name);
void WriteInt(AVTree* tree, std::string_view name, int32_t value);
bool ReadBool(const AVTree* tree, std::string_view name);
void WriteBool(AVTree* tree, std::string_view name, bool value);
std::string ReadString(const AVTree* tree, std::string_view name);
void WriteString(AVTree* tree, std::string_view name, std::string_view value);

}  // namespace AVUndo
}  // namespace lumora
