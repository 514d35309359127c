// A "mailto:" address as the program reads it: every recipient of whichever field, named in any
// case, and the address the desktop is handed, which holds only the recipients, the subject and
// the body, with no line break in a header field.
#include "platform/mail_link.h"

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

}  // namespace
