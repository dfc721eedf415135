#pragma once
// Results of operations a user can make fail (a bad workbook, an unreachable server,
// a rejected password). Broken invariants throw fb::FbError instead.

#include <QString>

#include <optional>
#include <stdexcept>
#include <utility>

namespace fb {

// The general exception of the system: a lookup that must not fail, a broken invariant.
// Its message names the operation, e.g. "TStudentFieldInfos.GetItemByName(语文)".
class FbError : public std::runtime_error {
public:
    explicit FbError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// Success, or a message the user can act on (which file, sheet, row, column).
class Status {
public:
    Status() = default;
    static Status ok() { return Status(); }
    static Status error(QString message) { Status s; s.m_error = std::move(message); return s; }

    bool isOk() const noexcept { return !m_error.has_value(); }
    explicit operator bool() const noexcept { return isOk(); }
    // Empty when ok.
    QString message() const { return m_error.value_or(QString()); }

private:
    std::optional<QString> m_error;
};

// A value, or the message of why there is none.
template <class T>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}  // NOLINT: implicit by design
    Result(Status failure) : m_error(failure.message()) {}  // NOLINT: implicit by design
    static Result error(QString message) { return Result(Status::error(std::move(message))); }

    bool isOk() const noexcept { return m_value.has_value(); }
    explicit operator bool() const noexcept { return isOk(); }
    const QString &message() const noexcept { return m_error; }
    Status status() const { return isOk() ? Status::ok() : Status::error(m_error); }

    T &value() & { return checked(); }
    const T &value() const & { return const_cast<Result *>(this)->checked(); }
    T &&value() && { return std::move(checked()); }
    T *operator->() { return &checked(); }
    const T *operator->() const { return &const_cast<Result *>(this)->checked(); }
    T &operator*() { return checked(); }
    const T &operator*() const { return const_cast<Result *>(this)->checked(); }

private:
    T &checked()
    {
        if (!m_value)
            throw FbError(QStringLiteral("Result::value() on an error: ") + m_error);
        return *m_value;
    }
    std::optional<T> m_value;
    QString m_error;
};

} // namespace fb
