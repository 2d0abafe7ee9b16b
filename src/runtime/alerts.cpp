/*
 * Sends alerts through one process-wide handler and builds their text from messages and error
 * codes. SetAlertHandler swaps the handler under a mutex. Each alert takes a copy through
 * CurrentHandler, so the lock is not held while the handler runs, and uses DefaultAnswer when no
 * handler is installed. The Format methods join message texts and an optional detail with single
 * spaces. Show and the Confirm methods fill an AlertRequest, mark the object busy while it is
 * answered, and reduce any answer to OK or Cancel.
 */
#include "runtime/alerts.h"

#include <cstdio>
#include <mutex>
#include <thread>

namespace lumora {
namespace {

std::mutex g_handler_mutex;
AlertHandler g_handler;

// A beep is dropped without output. Otherwise the request is printed, and the answer is Cancel
// only when the alert offers Cancel and OK destroys data: id 8061 with destroys_data gives
// kAlertCancel, and id 0 gives kAlertOk.
int DefaultAnswer(const AlertRequest& request) {
    if (request.beep) return kAlertOk;
    std::fprintf(stderr, "%s: %s\n", request.title.c_str(), request.text.c_str());
    std::fflush(stderr);
    return request.has_cancel && request.destroys_data ? kAlertCancel : kAlertOk;
}

const char* TitleOfKind(int16_t kind) {
    if (kind == kAlertWarning) return "Alert";
    if (kind == kAlertError) return "Error";
    return "Note";
}

// Empty parts are skipped, so no leading or doubled spaces appear: "" then "A" gives "A", then "B"
// gives "A B".
void AppendPart(std::string& text, const std::string& part) {
    if (part.empty()) return;
    if (!text.empty()) text += ' ';
    text += part;
}

void AppendDetail(std::string& text, int32_t detail_code, ErrorDomain detail_domain) {
    if (detail_code == 0) return;
    AppendPart(text, CErrorMessageFinder::Instance().GetTextOrUnknown(detail_code, detail_domain));
    AppendCodeSuffix(text, detail_code, detail_domain);
}

// Returns a copy so the handler runs after the lock is released; with the lock held, a handler
// that called SetAlertHandler would block on this non-recursive mutex.
AlertHandler CurrentHandler() {
    std::lock_guard lock(g_handler_mutex);
    return g_handler;
}

}  // namespace

AlertHandler SetAlertHandler(AlertHandler handler) {
    std::lock_guard lock(g_handler_mutex);
    AlertHandler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}

std::string BaseCorvoSimpleAlert::FormatDVDError(int32_t code, const std::string& fallback,
                                                 int32_t detail_code,
                                                 ErrorDomain detail_domain) const {
    // A code of 0 returns the fallback alone, with no detail text added.
    if (code == 0) return fallback;
    std::string text = CErrorMessageFinder::Instance().GetText(code, kDomainDVD, fallback);
    AppendDetail(text, detail_code, detail_domain);
    return text;
}

std::string BaseCorvoSimpleAlert::FormatMessageList(
    const std::vector<const CorvoMessage*>& messages, int32_t detail_code,
    ErrorDomain detail_domain) const {
    std::string text;
    for (const CorvoMessage* message : messages) {
        if (message) AppendPart(text, CErrorMessageFinder::Instance().GetMessageText(*message));
    }
    AppendDetail(text, detail_code, detail_domain);
    return text;
}

std::string BaseCorvoSimpleAlert::FormatMessage(const CorvoMessage& message, int32_t detail_code,
                                                ErrorDomain detail_domain) const {
    return FormatMessageList({&message}, detail_code, detail_domain);
}

void WinCorvoSimpleAlert::Beep() {
    AlertRequest request;
    request.title = TitleOfKind(kAlertNote);
    request.beep = true;
    if (const AlertHandler handler = CurrentHandler()) {
        handler(request);
    } else {
        DefaultAnswer(request);
    }
}

std::unique_ptr<BaseCorvoSimpleAlert> CorvoSimpleAlert::Clone() const {
    return std::make_unique<CorvoSimpleAlert>();
}

// Yields until no Show on this object is in progress.
void CorvoSimpleAlert::WaitWhileShowing() {
    while (busy_.load()) std::this_thread::yield();
}

int CorvoSimpleAlert::Show(const std::string& text, int16_t kind, int16_t id, bool destroys_data) {
    AlertRequest request;
    request.text = text;
    request.title = TitleOfKind(kind);
    request.kind = kind;
    request.id = id;
    request.has_cancel = id == kConfirmMessageAlertId || id == kConfirmMessagesAlertId;
    request.destroys_data = destroys_data;

    const AlertHandler handler = CurrentHandler();
    // The guard clears busy_ when the handler returns or throws, so WaitWhileShowing ends either
    // way.
    struct BusyWhileShowing {
        std::atomic<bool>& busy;
        explicit BusyWhileShowing(std::atomic<bool>& flag) : busy(flag) { busy = true; }
        ~BusyWhileShowing() { busy = false; }
    } showing(busy_);
    int answer = handler ? handler(request) : DefaultAnswer(request);
    // Any answer other than kAlertCancel, including unexpected values from a host handler, counts
    // as OK.
    return answer == kAlertCancel ? kAlertCancel : kAlertOk;
}

bool CorvoSimpleAlert::ConfirmMessage(const CorvoMessage& message, int16_t kind,
                                      int32_t detail_code, ErrorDomain detail_domain,
                                      bool destroys_data) {
    std::string text = FormatMessage(message, detail_code, detail_domain);
    return Show(text, kind, kConfirmMessageAlertId, destroys_data) == kAlertOk;
}

bool CorvoSimpleAlert::ConfirmMessages(const std::vector<const CorvoMessage*>& messages,
                                       int16_t kind, int32_t detail_code, ErrorDomain detail_domain,
                                       bool destroys_data) {
    std::string text = FormatMessageList(messages, detail_code, detail_domain);
    return Show(text, kind, kConfirmMessagesAlertId, destroys_data) == kAlertOk;
}

}  // namespace lumora
