// mail_link.cpp — reading a "mailto:" address, and the address the desktop is handed.
#include "platform/mail_link.h"

#include <QUrl>
#include <QUrlQuery>

#include "platform/shown_text.h"

namespace platform {
namespace {

// A header field's text: no character that changes how it reads stays (control characters, CR
// and LF among them, line and paragraph separators, direction marks).
QString headerText(const QString& text) { return Shown_Text(text).trimmed(); }

// An address as the question names it: a header field's text without the invisible characters
// either (a zero-width space, a soft hyphen), so it is handed on as it looks.
QString addressText(const QString& text) {
    QString address;
    for (const char32_t c : headerText(text).toUcs4())
        if (QChar::category(c) != QChar::Other_Format) address.append(QString::fromUcs4(&c, 1));
    return address;
}

// The body as written, its lines kept: a line or paragraph separator is a line break, and no
// direction mark stays.
QString bodyText(const QString& text) {
    QString body;
    body.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c == 0x2028 || c == 0x2029) body += QStringLiteral("\r\n");
        else if (!Is_Direction_Mark(c)) body.append(QString::fromUcs4(&c, 1));
    }
    return body;
}

// The addresses of a list ("a@example.com,b@example.com"), each as the question names it.
void addAddresses(QStringList& to, const QString& list) {
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (QString address = addressText(part); !address.isEmpty()) to << address;
}

// The addresses as an address list of the link: the characters a list needs stay, the rest encoded.
QByteArray encodedAddresses(const QStringList& addresses) {
    QByteArrayList out;
    for (const QString& a : addresses) out << a.toUtf8().toPercentEncoding("@!$'()*+;:");
    return out.join(',');
}

}  // namespace

bool Read_Mail_Link(const QUrl& url, MailLink& link) {
    link = MailLink();
    if (!url.isValid() || url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0) return false;
    addAddresses(link.to, url.path(QUrl::FullyDecoded));
    bool subject = false, body = false;
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        const QString field = name.trimmed().toLower();
        if (field == QLatin1String("to")) {
            addAddresses(link.to, value);
        } else if (field == QLatin1String("cc")) {
            addAddresses(link.cc, value);
        } else if (field == QLatin1String("bcc")) {
            addAddresses(link.bcc, value);
        } else if (field == QLatin1String("subject") && !subject) {
            link.subject = headerText(value);
            subject = true;
        } else if (field == QLatin1String("body") && !body) {
            link.body = bodyText(value);
            body = true;
        }
    }
    return true;
}

QString Mail_Link_Recipients(const MailLink& link) { return (link.to + link.cc + link.bcc).join(QStringLiteral(", ")); }

QString Mail_Link_For_Desktop(const MailLink& link) {
    QByteArray out = "mailto:" + encodedAddresses(link.to);
    QByteArrayList fields;
    if (!link.cc.isEmpty()) fields << "cc=" + encodedAddresses(link.cc);
    if (!link.bcc.isEmpty()) fields << "bcc=" + encodedAddresses(link.bcc);
    if (!link.subject.isEmpty()) fields << "subject=" + link.subject.toUtf8().toPercentEncoding();
    if (!link.body.isEmpty()) fields << "body=" + link.body.toUtf8().toPercentEncoding();
    if (!fields.isEmpty()) out += "?" + fields.join('&');
    return QString::fromLatin1(out);
}

}  // namespace platform
