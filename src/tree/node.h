// Typed, named, reference-counted nodes of a document tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <typeinfo>

namespace lumora {

class AVTreeMultiNode;
class AVTree;
class AVTreeArray;
class TextSink;
class AVTreeNode;

/// The node as a tree, or null when it is none (or null).
AVTree* AsTree(const AVTreeNode* node);
/// The node as an array, or null when it is none (or null).
AVTreeArray* AsArray(const AVTreeNode* node);

/// Value types of a node; the numbers are stored in documents' in-memory form and never change.
enum AVNodeType : int32_t {
    tUndefined = 0,
    tSpecialNodeName = 1,
    tBool = 2,
    tInt = 3,
    tInt64 = 4,
    tDouble = 5,
    tString = 6,
    tWideString = 7,
    tTree = 8,
    tArray = 9,
};

/// Display forms kept in bits 1 and 2 of a node's flags; they choose how integers are written.
enum AVDisplayForm : uint16_t {
    kDisplayDecimal = 0,
    kDisplayBinary = 2,
    kDisplayHex = 4,  // on a string node: written as hexadecimal bytes
};

inline constexpr uint16_t kModifiedFlag = 0x8000;
inline constexpr uint16_t kDisplayMask = 0x0006;

/// Whether a handle may adopt a node that other handles already hold.
enum AVRefCountFlags : int { rcNone = 0, existingRefLegal = 1 };

/// The standard bad-cast error of the tree, carrying its own text ("bad cast" unless told).
class AVTreeBadCast : public std::bad_cast {
  public:
    explicit AVTreeBadCast(const char* text = "bad cast") : mText(text) {}
    const char* what() const noexcept override { return mText; }

  private:
    const char* mText;
};

/// A node of a document tree: a name, a type, flags and, for types 2 to 5, an 8-byte value.
class AVTreeNode {
  public:
    /// A node of the given type with a zero value.
    explicit AVTreeNode(AVNodeType type = tUndefined, std::string_view name = {});
    AVTreeNode(std::string_view name, bool value);
    AVTreeNode(std::string_view name, int32_t value, uint16_t display = kDisplayDecimal);
    AVTreeNode(std::string_view name, int64_t value, uint16_t display = kDisplayDecimal);
    AVTreeNode(std::string_view name, double value);
    AVTreeNode(const AVTreeNode& other);
    AVTreeNode& operator=(const AVTreeNode&) = delete;
    virtual ~AVTreeNode();

    /// Replaces the value of a string node (keeping its display form); bad cast otherwise.
    virtual AVTreeNode* SetString(std::string_view value);
    /// Replaces the value of a string node with raw bytes and switches it to hex-byte form.
    virtual AVTreeNode* SetBytes(const void* data, size_t length);
    /// Replaces the value of a wide-string node; bad cast otherwise.
    virtual AVTreeNode* SetWString(std::u16string_view value);
    /// The value of a string node; bad cast otherwise.
    virtual const std::string& GetString() const;
    /// The value of a wide-string node; bad cast otherwise.
    virtual const std::u16string& GetWString() const;

    /// A deep copy with no parent, no handles and the modified flag.
    virtual AVTreeNode* Clone() const;
    /// Clears the modified flag (containers: recursively through flagged children).
    virtual void ClearModified();

    /// The child at an index (containers only; bad cast on a value node).
    virtual AVTreeNode* GetChild(size_t index) const;
    /// The node at a path, throwing when absent (containers only; bad cast on a value node).
    virtual AVTreeNode* Get(std::string_view path, size_t* outIndex = nullptr) const;
    AVTreeNode* GetC(std::string_view path, size_t* outIndex = nullptr) const {
        return Get(path, outIndex);
    }

    /// Writes the value alone in text form at the given indentation.
    void WriteValue(std::ostream& out, int indent) const;
    /// Writes the item: index comment (index >= 0), tabs, name " = " and value.
    void WriteNamed(std::ostream& out, int indent, int index = -1) const;
    /// Writes the value into a text sink (the writer's buffered form of WriteValue).
    virtual void WriteValueTo(TextSink& sink, int indent) const;

    /// Copies type, display form, value and name from a compatible node; marks modified.
    virtual AVTreeNode* Assign(const AVTreeNode& source);

    AVTreeNode* SetBool(bool value);
    AVTreeNode* SetInt(int32_t value);
    AVTreeNode* SetInt64(int64_t value);
    AVTreeNode* SetDouble(double value);

    bool GetBool() const;
    int32_t GetInt() const;
    int32_t GetLong() const { return GetInt(); }
    uint32_t GetUInt32() const { return static_cast<uint32_t>(GetInt()); }
    uint64_t GetUInt64() const;
    int64_t GetInt64() const { return static_cast<int64_t>(GetUInt64()); }
    double GetDouble() const;

    /// Renames the node; inside a container the container re-sorts it. Marks modified.
    AVTreeNode* SetName(std::string_view name);
    AVTreeNode* SetNameC(std::string_view name) { return SetName(name); }
    const std::string& Name() const { return mName; }
    /// The parent's path, "/" and the name; a root gives its own name.
    std::string GetPath() const;

    AVTree* AsTree() const { return lumora::AsTree(this); }
    AVTreeArray* AsArray() const { return lumora::AsArray(this); }
    bool IsContainer() const { return mType == tTree || mType == tArray; }

    AVNodeType NodeType() const { return mType; }
    uint16_t GetFlags() const { return mFlags; }
    AVTreeMultiNode* GetParent() const { return mParent; }
    int32_t RefCount() const { return mRef; }

    bool IsModified() const { return (mFlags & kModifiedFlag) != 0; }
    /// Sets the modified flag here and on every ancestor up to the first already flagged.
    void MarkModified();

    /// Sets the display form (0, 2 or 4) without marking the node modified.
    void SetDisplay(uint16_t form) { mFlags = (mFlags & ~kDisplayMask) | (form & kDisplayMask); }
    void SetDisplayFormat(uint16_t form) { SetDisplay(form); }
    uint16_t GetDisplay() const { return mFlags & kDisplayMask; }

    /// The node at a path below this node, or null (a value node finds only the empty path).
    AVTreeNode* FindPath(std::string_view path, size_t* outIndex = nullptr) const;

  protected:
    friend class AVTreeMultiNode;
    friend class AVTreeNodeRef;

    void SetType(AVNodeType type) { mType = type; }
    [[noreturn]] static void ThrowBadCast(const char* text = "bad cast");

  private:
    bool IsScalar() const { return mType >= tBool && mType <= tDouble; }

    AVTreeMultiNode* mParent = nullptr;
    AVNodeType mType;
    uint16_t mFlags = kModifiedFlag;
    int32_t mRef = 0;
    std::string mName;
    union {
        bool b;
        int32_t i;
        int64_t l;
        double d;
    } mValue;
};

/// A node holding an 8-bit string (any bytes).
class AVTreeStringNode : public AVTreeNode {
  public:
    AVTreeStringNode(std::string_view name, std::string_view value,
                     uint16_t display = kDisplayDecimal);
    AVTreeStringNode(const AVTreeStringNode& other) = default;

    AVTreeNode* SetString(std::string_view value) override;
    AVTreeNode* SetBytes(const void* data, size_t length) override;
    const std::string& GetString() const override { return mString; }
    AVTreeNode* Clone() const override;
    AVTreeNode* Assign(const AVTreeNode& source) override;
    void WriteValueTo(TextSink& sink, int indent) const override;

    /// The value, NUL-terminated (never null).
    const char* CStr() const { return mString.c_str(); }

  private:
    std::string mString;
};

/// A node holding a string of 16-bit units.
class AVTreeWideStringNode : public AVTreeNode {
  public:
    AVTreeWideStringNode(std::string_view name, std::u16string_view value);
    AVTreeWideStringNode(const AVTreeWideStringNode& other) = default;

    AVTreeNode* SetWString(std::u16string_view value) override;
    const std::u16string& GetWString() const override { return mString; }
    AVTreeNode* Clone() const override;
    AVTreeNode* Assign(const AVTreeNode& source) override;
    void WriteValueTo(TextSink& sink, int indent) const override;

    /// The value, NUL-terminated (never null).
    const char16_t* CStr() const { return mString.c_str(); }

  private:
    std::u16string mString;
};

/// True when the name is an identifier: a letter or "_", then letters, digits or "_".
bool ValidNodeName(std::string_view name);

}  // namespace lumora
