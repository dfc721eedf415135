/*
 * Reads passwords from standard input, from a person at a terminal or from a script through a
 * pipe. Both public functions get their text from readLine, which hides typing where it can and
 * restores the terminal before returning. Prompts go to stderr, so that redirected standard output
 * holds results alone.
 */
#include "common/PasswordPrompt.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

namespace fb::cli {

namespace {

// One line from standard input, with echo off while on a terminal.
std::optional<std::string> readLine(bool hidden)
{
    termios saved {};
    // False on a pipe even when hidden is asked for, which is why readPassword can pass true in
    // both cases.
    const bool terminal = hidden && ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        // Echo alone is switched off; line editing keeps working.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    // No input at all is a failure, while an empty line is an empty password.
    if (!got && line.empty())
        return std::nullopt;
    // "abc\r" from a file with Windows line ends becomes "abc".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace

Result<QString> readNewPassword(const QString &prompt)
{
    if (!::isatty(STDIN_FILENO)) {
        auto line = readLine(false);
        if (!line)
            return Result<QString>::error(QStringLiteral("no password on standard input"));
        return QString::fromStdString(*line);
    }
    std::fprintf(stderr, "%s: ", qUtf8Printable(prompt));
    auto first = readLine(true);
    std::fprintf(stderr, "%s: ", qUtf8Printable(QStringLiteral("请再输一遍")));
    auto second = readLine(true);
    // Tested after both prompts, before either value is dereferenced.
    if (!first || !second)
        return Result<QString>::error(QStringLiteral("no password given"));
    if (*first != *second)
        return Result<QString>::error(QStringLiteral("两次输入不一致！"));
    return QString::fromStdString(*first);
}

Result<QString> readPassword(const QString &prompt)
{
    if (::isatty(STDIN_FILENO))
        std::fprintf(stderr, "%s: ", qUtf8Printable(prompt));
    auto line = readLine(true);
    if (!line)
        return Result<QString>::error(QStringLiteral("no password given"));
    return QString::fromStdString(*line);
}

} // namespace fb::cli
