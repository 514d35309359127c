/*
 * Turns the HTTP client's connect-to map into the web engine's host rules, readies the engine once
 * before its first page, and checks a server's certificate chain against the client's CA file.
 * Host_Resolver_Rules splits the map at ";" and asks platform::Connect_To_Fields for each entry's
 * four fields. Prepare_Web_Engine puts those rules into QTWEBENGINE_CHROMIUM_FLAGS. Chain_Trusted
 * verifies with OpenSSL, whose objects are held by unique_ptr deleters so that every early return
 * frees them.
 */
#include "browser/browser_route.h"

#include <QByteArray>
#include <QHostAddress>
#include <QOpenGLContext>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <memory>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>
#include <vector>

#include "platform/connect_to.h"

namespace browserroute {
namespace {

// Rules are joined by ",", their parts split by blanks, and the flag is quoted, so a field holding
// any of these characters could break the rule apart.
bool plainField(const std::string& s) {
    for (const char c : s)
        if (c == ' ' || c == ',' || c == '"' || c == '\t') return false;
    return true;
}

template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using X509Ptr = std::unique_ptr<X509, Freer<X509, X509_free>>;
using StorePtr = std::unique_ptr<X509_STORE, Freer<X509_STORE, X509_STORE_free>>;
using StoreCtxPtr = std::unique_ptr<X509_STORE_CTX, Freer<X509_STORE_CTX, X509_STORE_CTX_free>>;

// Frees each certificate still on the stack, then the stack itself.
void freeCertStack(STACK_OF(X509) * s) { sk_X509_pop_free(s, X509_free); }
using CertStackPtr = std::unique_ptr<STACK_OF(X509), Freer<STACK_OF(X509), freeCertStack>>;

// Null when the DER does not parse as a certificate.
X509Ptr toX509(const QSslCertificate& cert) {
    const QByteArray der = cert.toDer();
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    return X509Ptr(d2i_X509(nullptr, &p, der.size()));
}

}  // namespace

std::string Host_Resolver_Rules(const std::string& connectTo) {
    std::string rules;
    size_t from = 0;
    // The "<=" lets the text after the last ";" be read as an entry. For "a:1:b:2" (size 7), end
    // becomes 7 and from becomes 8, which ends the loop.
    while (from <= connectTo.size()) {
        size_t end = connectTo.find(';', from);
        if (end == std::string::npos) end = connectTo.size();
        const std::vector<std::string> f = platform::Connect_To_Fields(connectTo.substr(from, end - from));
        from = end + 1;
        if (f.size() != 4) continue;
        const std::string &host = f[0], &port = f[1], &toHost = f[2], &toPort = f[3];
        // The engine cannot keep a host and change only its port for every host.
        const std::string target = toHost.empty() ? host : toHost;
        if (target.empty()) continue;
        if (!plainField(host) || !plainField(port) || !plainField(target) || !plainField(toPort)) continue;
        if (!rules.empty()) rules += ",";
        rules += "MAP " + (host.empty() ? std::string("*") : host) + (port.empty() ? "" : ":" + port) + " " + target +
                 (toPort.empty() ? "" : ":" + toPort);
    }
    return rules;
}

void Prepare_Web_Engine(const std::string& connectTo) {
    // Later calls, even with another map, change nothing.
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    // A program linked with the engine has the shared context made as its application starts; the
    // browser's library is loaded long after, so it asks for the context now, before the engine's
    // first page. The engine cannot draw without it.
    if (!QOpenGLContext::globalShareContext()) QtWebEngineQuick::initialize();
    const std::string rules = Host_Resolver_Rules(connectTo);
    if (rules.empty()) return;
    // Flags already set are kept, and the rule is appended after a blank.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.isEmpty()) flags += ' ';
    flags += "\"--host-resolver-rules=" + QByteArray::fromStdString(rules) + "\"";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

bool Chain_Trusted(const QList<QSslCertificate>& chain, const QString& host, const std::string& caFile) {
    if (chain.isEmpty() || host.isEmpty() || caFile.empty()) return false;
    // A store of the CA file's certificates alone: no system authority is looked up.
    StorePtr store(X509_STORE_new());
    if (!store || X509_STORE_load_file(store.get(), caFile.c_str()) != 1) return false;
    X509Ptr leaf = toX509(chain.front());
    CertStackPtr sent(sk_X509_new_null());
    if (!leaf || !sent) return false;
    // Certificates after the first go in as untrusted intermediates that may link the leaf to the
    // store.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        X509Ptr c = toX509(chain[i]);
        if (!c || !sk_X509_push(sent.get(), c.get())) return false;
        // The stack owns the certificate once the push succeeds. When the push fails, c still
        // frees it.
        c.release();
    }
    StoreCtxPtr ctx(X509_STORE_CTX_new());
    if (!ctx || X509_STORE_CTX_init(ctx.get(), store.get(), leaf.get(), sent.get()) != 1) return false;
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx.get());
    X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
    const QByteArray name = host.toUtf8();
    // A host that does not parse as an address is checked as a DNS name, and otherwise as an IP
    // address.
    const bool named = QHostAddress(host).isNull() ? X509_VERIFY_PARAM_set1_host(param, name.constData(), name.size()) == 1
                                                    : X509_VERIFY_PARAM_set1_ip_asc(param, name.constData()) == 1;
    return named && X509_verify_cert(ctx.get()) == 1;
}

}  // namespace browserroute
