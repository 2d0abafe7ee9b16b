#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/messages.h"

namespace lumora {

/// Answers of an alert.
enum AlertAnswer : int { kAlertOk = 1, kAlertCancel = 2 };

/// Alert kinds: 1 warning ("Alert"), 2 error ("Error"), anything else a note ("Note").
enum AlertKind : int16_t { kAlertWarning = 1, kAlertError = 2, kAlertNote = 3 };

/// Alert ids that offer OK and Cancel; every other id offers OK alone.
inline constexpr int16_t kConfirmMessageAlertId = 8061;
inline constexpr int16_t kConfirmMessagesAlertId = 8063;

/// Everything a host needs to put one alert in front of the user.
struct AlertRequest {
    std::string text;
    std::string title;  ///< "Alert", "Error" or "Note"
    int16_t kind = kAlertNote;
    int16_t id = 0;
    bool has_cancel = false;     ///< OK and Cancel, else OK alone
    bool destroys_data = false;  ///< OK would erase or overwrite something
    bool beep = false;           ///< a beep alone: no text, and the answer is not asked for
};

/// Answers alerts in place of a window: returns kAlertOk or kAlertCancel.
using AlertHandler = std::function<int(const AlertRequest&)>;

/// Installs the handler every alert goes to (an empty one restores the default); returns the old.
/// The default writes "<title>: <text>" to standard error and answers OK, or Cancel when OK
/// would destroy data; it lets a beep pass in silence.
AlertHandler SetAlertHandler(AlertHandler handler);

/// Builds alert texts from messages and error codes; the showing is left to the leaf class.
class BaseCorvoSimpleAlert {
  public:
    virtual ~BaseCorvoSimpleAlert() = default;
    virtual void Beep() = 0;
    virtual std::unique_ptr<BaseCorvoSimpleAlert> Clone() const = 0;
    virtual void WaitWhileShowing() = 0;
    /// The text of (code, 'DVer') or the default, then the detail text and its code suffix when
    /// the detail code is non-zero; the default alone when the code is 0.
    virtual std::string FormatDVDError(int32_t code, const std::string& fallback,
                                       int32_t detail_code, ErrorDomain detail_domain) const;
    /// The texts of every message in order, then the detail as above.
    virtual std::string FormatMessageList(const std::vector<const CorvoMessage*>& messages,
                                          int32_t detail_code, ErrorDomain detail_domain) const;
    /// The message's text, then the detail as above.
    virtual std::string FormatMessage(const CorvoMessage& message, int32_t detail_code,
                                      ErrorDomain detail_domain) const;
    /// Shows the text; answers kAlertOk or kAlertCancel.
    virtual int Show(const std::string& text, int16_t kind, int16_t id,
                     bool destroys_data = false) = 0;
};

/// The alert of this host: its beep reaches the installed alert handler.
class WinCorvoSimpleAlert : public BaseCorvoSimpleAlert {
  public:
    void Beep() override;
};

/// The library's alert: goes to the installed alert handler.
class CorvoSimpleAlert : public WinCorvoSimpleAlert {
  public:
    std::unique_ptr<BaseCorvoSimpleAlert> Clone() const override;
    void WaitWhileShowing() override;
    int Show(const std::string& text, int16_t kind, int16_t id,
             bool destroys_data = false) override;

    /// Shows the message (and detail) with OK and Cancel; true for OK.
    bool ConfirmMessage(const CorvoMessage& message, int16_t kind, int32_t detail_code,
                        ErrorDomain detail_domain, bool destroys_data = false);
    /// Shows the messages (and detail) together with OK and Cancel; true for OK.
    bool ConfirmMessages(const std::vector<const CorvoMessage*>& messages, int16_t kind,
                         int32_t detail_code, ErrorDomain detail_domain,
                         bool destroys_data = false);

  private:
    std::atomic<bool> busy_{false};
};

/// Shows the wait cursor while message files are read; there is no cursor here, so nothing.
inline void BeginWaitCursor() {}
/// Restores the cursor; nothing to do here.
inline void EndWaitCursor() {}

}  // namespace lumora
