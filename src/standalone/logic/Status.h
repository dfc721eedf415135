#pragma once
// Outcomes of the program's commands: success, or the message the window shows the user.

#include <QString>

#include <optional>
#include <utility>

namespace fbqs {

// Success (no message) or a failure carrying the text to show, in the program's own wording.
class Status {
public:
    Status() = default;
    static Status failure(QString message)
    {
        Status s;
        s.m_failed = true;
        s.m_message = std::move(message);
        return s;
    }

    bool ok() const noexcept { return !m_failed; }
    // Empty on success.
    const QString &message() const noexcept { return m_message; }

private:
    bool m_failed = false;
    QString m_message;
};

// A value, or the failure that prevented it. `value` is set exactly when `status.ok()`.
template <class T>
struct Result {
    std::optional<T> value;
    Status status;

    Result(T v) : value(std::move(v)) {}  // NOLINT: implicit, so functions can `return v;`
    Result(Status failed) : status(std::move(failed)) {}  // NOLINT: likewise for failures

    bool ok() const noexcept { return value.has_value(); }
    const QString &message() const noexcept { return status.message(); }
};

} // namespace fbqs
