#include "update/PublishedVersion.h"

#include <gtest/gtest.h>

#include <optional>

namespace fb::update {
namespace {

struct PageCase {
    const char *page;                 // UTF-8
    std::optional<const char *> version;
};

TEST(PublishedVersion, TextBetweenFirstBrackets)
{
    const PageCase cases[] = {
        {"[1.2.3.4]", "1.2.3.4"},
        {"<html><body>QuenorFB [0.2.0] released</body></html>", "0.2.0"},
        {"[ 0.2.0 ]", " 0.2.0 "},          // blanks are part of the version
        {"[a] and [b]", "a"},
        {"[x[y]", "x[y"},
        {"[版本2]", "版本2"},
        {"0.2.0", std::nullopt},           // no brackets
        {"[0.2.0", std::nullopt},
        {"0.2.0]", std::nullopt},
        {"]0.2.0[", std::nullopt},         // closing bracket first
        {"[]", std::nullopt},              // nothing to name a file after
        {"", std::nullopt},
        // The version names the file fetched from the server: nothing that leaves its folder
        // or breaks an FTP command.
        {"[../../etc/passwd]", std::nullopt},
        {"[..\\x]", std::nullopt},
        {"[1.0\r\nDELE x]", std::nullopt},
        {"[1.0\t2]", std::nullopt},
        {"[\xff\xfe]", std::nullopt},      // not UTF-8
        {"[12345678901234567890123456789012345678901234567890123456789012345]", std::nullopt},
    };
    for (const PageCase &c : cases) {
        SCOPED_TRACE(c.page);
        const std::optional<QString> version = parsePublishedVersion(QByteArray(c.page));
        ASSERT_EQ(version.has_value(), c.version.has_value());
        if (version) {
            EXPECT_EQ(version->toStdString(), *c.version);
        }
    }
}

TEST(PublishedVersion, RejectsAddressesThatAreNotWebPages)
{
    for (const char *address : {"ftp://127.0.0.1/version", "file:///etc/passwd", "no address"}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(FetchPublishedVersion(QString::fromUtf8(address), NetworkLimits{}));
    }
}

} // namespace
} // namespace fb::update
