// mail_link.h — a "mailto:" address read as the desktop's mail program would read it, and the
// part of it the program hands on.
//
// A page may ask to write an e-mail with a "mailto:" link. Its address holds recipients before
// the "?", and header fields after it ("to", "cc", "bcc", "subject", "body" and any other a mail
// program may take: "attach", "in-reply-to", a raw header). Field names are read in any case, and
// every recipient, of whichever field, is read, so the question the user answers names them all.
// Only the recipients, the subject and the body go on to the desktop. No character that changes
// how a text reads (platform/shown_text.h) stays in a header field: a line break would start a
// header of its own, a right-to-left override would make the question name another address than
// the one handed on. Addresses lose the invisible characters too; the body keeps its lines (a line
// or paragraph separator becomes a line break) but no direction mark. The browser window and the
// program read the address with these routines alike.
#pragma once

#include <QString>
#include <QStringList>

class QUrl;

namespace platform {

struct MailLink {
    QStringList to, cc, bcc;  // the addresses, in the order the link names them
    QString subject;          // the first "subject" field, without line breaks
    QString body;             // the first "body" field, as written (line breaks stay)
};

// The link's parts; false when `url` is no "mailto:" address.
bool Read_Mail_Link(const QUrl& url, MailLink& link);

// Every recipient (to, cc and bcc), joined by ", ": what the question names.
QString Mail_Link_Recipients(const MailLink& link);

// The address the desktop is handed: "mailto:" with the recipients, then the cc, bcc, subject and
// body fields that are not empty, each encoded.
QString Mail_Link_For_Desktop(const MailLink& link);

}  // namespace platform
