// The accessor that writes the automation settings of a script ("autoDVD").
#pragma once

#include <cstdint>
#include <string>

#include "tree/multi_node.h"

namespace lumora {

/// Writes the "autoDVD" tree it views; the tree is not owned.
class CAutoDVDAccessor {
  public:
    explicit CAutoDVDAccessor(AVTree* tree) : mTree(tree) {}
    virtual ~CAutoDVDAccessor();

    /// Writes the twenty settings with their defaults, then adds an empty "encodeClips" when
    /// the tree has none (an existing list and its clips stay).
    void InitDefaults();

    void SetEncodeOnly(bool value);
    void SetBurnDVD(bool value);
    void SetDvdrCopies(int32_t value);
    void SetWriteDLT(bool value);
    void SetDltCopies(int32_t value);
    void SetWriteDiscImage(bool value);
    void SetWriteDVDVolume(bool value);
    void SetDltDDP(bool value);
    void SetImageOption(int32_t value);
    void SetReturnEmailAddress(const std::string& value);
    void SetSMTPServer(const std::string& value);
    void SetEncodeTapeChangeEmailAddress(const std::string& value);
    void SetEncodeCompletionEmailAddress(const std::string& value);
    void SetEncodeAlertsEmailAddress(const std::string& value);
    void SetFormatCompletionEmailAddress(const std::string& value);
    void SetFormatAlertsEmailAddress(const std::string& value);
    void SetFormatTapeChangeEmailAddress(const std::string& value);
    void SetEncoderID(const std::string& value);
    void SetMuxerID(const std::string& value);
    void SetProjectID(const std::string& value);

    /// The name of the list of clips to encode.
    static const std::string kEncodeClips;

  private:
    AVTree* Tree() const;

    AVTree* mTree;
};

}  // namespace lumora
