// A "mailto:" address as the program reads it: every recipient of whichever field, named in any
// case, and the address the desktop is handed, which holds only the recipients, the subject and
// the body, with no line break in a header field.
#include "platform/mail_link.h"
#include "platform/shown_text.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace {

TEST(MailLink, NamesEveryRecipientAndHandsOnOnlyRecipientsSubjectAndBody) {
    struct Case {
        const char* link;
        const char* recipients;  // as the question names them
        const char* desktop;     // what the desktop is handed
    };
    const Case cases[] = {
        {"mailto:seller@example.com", "seller@example.com", "mailto:seller@example.com"},
        {"mailto:seller@example.com?subject=Hello%20there", "seller@example.com",
         "mailto:seller@example.com?subject=Hello%20there"},
        // The attack of a service page: capitals hid the copies, and the other fields went along.
        {"mailto:seller@example.com?Bcc=spy@example.com&CC=boss@example.com&attach=/etc/passwd"
         "&subject=a%0D%0ABcc:x@example.com",
         "seller@example.com, boss@example.com, spy@example.com",
         "mailto:seller@example.com?cc=boss@example.com&bcc=spy@example.com&subject=aBcc%3Ax%40example.com"},
        {"MAILTO:a@example.com,b@example.com?TO=c@example.com&cC=d@example.com&BCC=e@example.com,f@example.com",
         "a@example.com, b@example.com, c@example.com, d@example.com, e@example.com, f@example.com",
         "mailto:a@example.com,b@example.com,c@example.com?cc=d@example.com&bcc=e@example.com,f@example.com"},
        // A name written encoded is a name all the same.
        {"mailto:a@example.com?%62cc=hidden@example.com", "a@example.com, hidden@example.com",
         "mailto:a@example.com?bcc=hidden@example.com"},
        {"mailto:?to=d%40example.com", "d@example.com", "mailto:d@example.com"},
        // Line breaks leave the header fields; the body keeps its own.
        {"mailto:a@example.com%0D%0ABcc:x@example.com?Subject=One%0ATwo&Body=Line%201%0D%0ALine%202",
         "a@example.comBcc:x@example.com",
         "mailto:a@example.comBcc:x@example.com?subject=OneTwo&body=Line%201%0D%0ALine%202"},
        // Fields a mail program would take beyond those are never handed on.
        {"mailto:a@example.com?attach=%2Fhome%2Fu%2F.ssh%2Fid_rsa&X-Mailer=y&in-reply-to=%3Cz%3E&from=boss@example.com",
         "a@example.com", "mailto:a@example.com"},
        // The first subject and body count.
        {"mailto:a@example.com?subject=first&subject=second&body=b1&body=b2", "a@example.com",
         "mailto:a@example.com?subject=first&body=b1"},
        {"mailto:a@example.com?subject=caf%C3%A9%20%26%20tea&body=x%3Dy%3Fz", "a@example.com",
         "mailto:a@example.com?subject=caf%C3%A9%20%26%20tea&body=x%3Dy%3Fz"},
        {"mailto:", "", "mailto:"},
        {"mailto:?subject=nobody", "", "mailto:?subject=nobody"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        platform::MailLink link;
        ASSERT_TRUE(platform::Read_Mail_Link(QUrl(QString::fromLatin1(c.link)), link));
        EXPECT_EQ(platform::Mail_Link_Recipients(link).toStdString(), c.recipients);
        EXPECT_EQ(platform::Mail_Link_For_Desktop(link).toStdString(), c.desktop);
        // What the desktop is handed reads back as the same message.
        platform::MailLink again;
        ASSERT_TRUE(platform::Read_Mail_Link(QUrl(platform::Mail_Link_For_Desktop(link)), again));
        EXPECT_EQ(again.to, link.to);
        EXPECT_EQ(again.cc, link.cc);
        EXPECT_EQ(again.bcc, link.bcc);
        EXPECT_EQ(again.subject, link.subject);
        EXPECT_EQ(again.body, link.body);
    }
    platform::MailLink link;
    EXPECT_FALSE(platform::Read_Mail_Link(QUrl("https://www.example.com/?to=a@example.com"), link));
    EXPECT_FALSE(platform::Read_Mail_Link(QUrl("tel:+15551234"), link));
}

// Characters that change how a text reads leave the recipients and the subject, so the question
// names what is handed on: control characters, the line and paragraph separators, and every
// direction mark (embeddings, overrides, isolates, the directional marks). Addresses lose the
// invisible characters too. The body keeps its lines (a separator is a line break) but no mark.
TEST(MailLink, CharactersThatChangeHowATextReadsAreNeitherShownNorHandedOn) {
    struct Case {
        const char* what;
        const char* encoded;  // the character as a link writes it
        const char* subject;  // "Re" + it + ": item", as read
        const char* body;     // "one" + it + "two", as read
    };
    const Case cases[] = {
        {"left-to-right embedding", "%E2%80%AA", "Re: item", "onetwo"},
        {"right-to-left embedding", "%E2%80%AB", "Re: item", "onetwo"},
        {"pop directional formatting", "%E2%80%AC", "Re: item", "onetwo"},
        {"left-to-right override", "%E2%80%AD", "Re: item", "onetwo"},
        {"right-to-left override", "%E2%80%AE", "Re: item", "onetwo"},
        {"left-to-right isolate", "%E2%81%A6", "Re: item", "onetwo"},
        {"right-to-left isolate", "%E2%81%A7", "Re: item", "onetwo"},
        {"first strong isolate", "%E2%81%A8", "Re: item", "onetwo"},
        {"pop directional isolate", "%E2%81%A9", "Re: item", "onetwo"},
        {"left-to-right mark", "%E2%80%8E", "Re: item", "onetwo"},
        {"right-to-left mark", "%E2%80%8F", "Re: item", "onetwo"},
        {"arabic letter mark", "%D8%9C", "Re: item", "onetwo"},
        {"line separator", "%E2%80%A8", "Re: item", "one\r\ntwo"},
        {"paragraph separator", "%E2%80%A9", "Re: item", "one\r\ntwo"},
        {"next line (a control character)", "%C2%85", "Re: item", "one\u0085two"},
        {"zero-width space (invisible)", "%E2%80%8B", "Re\u200B: item", "one\u200Btwo"},
        {"soft hyphen (invisible)", "%C2%AD", "Re\u00AD: item", "one\u00ADtwo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string m = c.encoded;
        const std::string address = "mailto:a" + m + "@example.com?cc=b@example.com" + m + "&subject=Re" + m +
                                    "%3A%20item&body=one" + m + "two";
        platform::MailLink link;
        ASSERT_TRUE(platform::Read_Mail_Link(QUrl(QString::fromStdString(address)), link));
        EXPECT_EQ(platform::Mail_Link_Recipients(link).toStdString(), "a@example.com, b@example.com");
        EXPECT_EQ(link.subject.toStdString(), c.subject);
        EXPECT_EQ(link.body.toStdString(), c.body);
        const QString desktop = platform::Mail_Link_For_Desktop(link);
        EXPECT_EQ(desktop.left(desktop.indexOf(QLatin1String("&subject="))).toStdString(),
                  "mailto:a@example.com?cc=b@example.com");
        platform::MailLink again;
        ASSERT_TRUE(platform::Read_Mail_Link(QUrl(desktop), again));
        EXPECT_EQ(again.subject, link.subject);
        EXPECT_EQ(again.body, link.body);
    }
    // The attack: the question read "reply@example.com" while the link named another address.
    platform::MailLink link;
    ASSERT_TRUE(platform::Read_Mail_Link(QUrl("mailto:%E2%80%AEmoc.elpmaxe@ylper"), link));
    EXPECT_EQ(platform::Mail_Link_Recipients(link).toStdString(), "moc.elpmaxe@ylper");
    EXPECT_EQ(platform::Mail_Link_For_Desktop(link).toStdString(), "mailto:moc.elpmaxe@ylper");
}

TEST(ShownText, LeavesOutWhatChangesHowATextReadsAndKeepsEveryLetter) {
    const QString text = QString::fromUtf8("caf\u00e9 \u05e9\u05dc\u05d5\u05dd \U0001F600\u200D\U0001F4BB");
    EXPECT_EQ(platform::Shown_Text(text), text) << "letters of any script, and joiners, stay";
    EXPECT_EQ(platform::Shown_Text(QString::fromUtf8("a\u202Eb\u2066c\u2069d\u2028e\u2029f\r\ng\th\u0001i")),
              QStringLiteral("abcdefghi"));
}

}  // namespace
