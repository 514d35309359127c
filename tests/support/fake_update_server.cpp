/*
 * Serves update queries at /tl2update over HTTPS on loopback, choosing for each request's q
 * parameter the answer registered under the longest prefix it starts with. An answer is either
 * fixed text or a streamed body made of a scripted head and generated bytes, sent with a length,
 * chunked or until the connection closes, with a shared counter of the bytes written. Every
 * request's q and User-Agent are logged under the same mutex as the answer tables. For its
 * lifetime the object points the client's CA file at the fake CA, and publishUpdate fills the
 * three queries of a version.
 */
#include "fake_update_server.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "fake_local_http.h"
#include "fake_service.h"
#include "foundation/cipher.h"
#include "service/wininet.h"

namespace testsupport {

namespace {

// A streamed answer: its head, its length in all, how it goes out, and what the connection took.
struct Streamed {
    std::string head;
    size_t total = 0;
    FakeUpdateServer::Sending how = FakeUpdateServer::Sending::WithLength;
    // Shared, so the copies captured by the content providers add to the same counter that
    // bytesSent reads from the table.
    std::shared_ptr<std::atomic<size_t>> sent = std::make_shared<std::atomic<size_t>>(0);
};

// Writes the body's bytes from `offset` on (at most `length`, one piece) into the sink: the head,
// then bytes of a generator that do not compress. False when the connection takes no more.
bool writePiece(const Streamed& s, size_t offset, size_t length, httplib::DataSink& sink) {
    constexpr size_t kPiece = 64 * 1024;
    // One piece is at most 64 KiB: a head of 10 bytes with a total of 100000 goes out as 65536
    // bytes from offset 0, head first, then 34464 from offset 65536.
    const size_t n = std::min({length, kPiece, s.total - offset});
    std::string piece(n, '\0');
    // The generator is seeded from the piece's offset and is not advanced over head bytes, so a
    // piece starting at the same offset always has the same bytes.
    uint64_t x = 0x9E3779B97F4A7C15ULL ^ offset;
    for (size_t k = 0; k < n; ++k) {
        const size_t at = offset + k;
        if (at < s.head.size()) {
            piece[k] = s.head[at];
            continue;
        }
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        piece[k] = static_cast<char>(x);
    }
    if (!sink.write(piece.data(), piece.size())) return false;
    *s.sent += n;
    return true;
}

}  // namespace

struct FakeUpdateServer::Impl {
    mutable std::mutex lock;
    std::map<std::string, std::string> answers;
    std::map<std::string, Streamed> streamed;
    std::vector<Asked> asked;
    // Read at construction, before the constructor body changes the setting, and written back in
    // ~Impl.
    std::string clientCaBefore = modWinInet::Settings().caFile;
    // HTTPS with the fake service's host certificate (it names 127.0.0.1); last: stopped before
    // the tables go.
    LocalHttpServer http{std::string(TOLVANE_TEST_CERT_DIR) + "/host.pem", std::string(TOLVANE_TEST_CERT_DIR) + "/host.key"};
    ~Impl() { modWinInet::Settings().caFile = clientCaBefore; }
};

FakeUpdateServer::FakeUpdateServer() : d(std::make_unique<Impl>()) {
    modWinInet::Settings().caFile = FakeService::caFile();  // the client trusts the fake CA
    d->http.server.Get("/tl2update", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string query = req.get_param_value("q");
        std::lock_guard<std::mutex> g(d->lock);
        d->asked.push_back({query, req.get_header_value("User-Agent")});
        const std::string* best = nullptr;
        const Streamed* bestStreamed = nullptr;
        size_t bestLength = 0;
        for (const auto& [prefix, body] : d->answers)
            if (query.rfind(prefix, 0) == 0 && (!best || prefix.size() >= bestLength)) {
                best = &body;
                bestLength = prefix.size();
            }
        for (const auto& [prefix, answer] : d->streamed)
            if (query.rfind(prefix, 0) == 0 && (!(best || bestStreamed) || prefix.size() >= bestLength)) {
                best = nullptr;
                bestStreamed = &answer;
                bestLength = prefix.size();
            }
        if (bestStreamed) {
            // Copied under the lock, so the provider runs later without the lock and without the
            // table entry, which answerStreamed may replace meanwhile.
            const Streamed s = *bestStreamed;
            switch (s.how) {
                case Sending::WithLength:
                    res.set_content_provider(s.total, "application/octet-stream",
                                             [s](size_t offset, size_t length, httplib::DataSink& sink) {
                                                 return writePiece(s, offset, length, sink);
                                             });
                    break;
                case Sending::Chunked:
                case Sending::UntilClose: {
                    auto provider = [s](size_t offset, httplib::DataSink& sink) {
                        // Signals the end once total bytes are out; for Chunked this ends the
                        // chunks, for UntilClose the body has no declared length.
                        if (offset >= s.total) {
                            sink.done();
                            return true;
                        }
                        return writePiece(s, offset, s.total - offset, sink);
                    };
                    if (s.how == Sending::Chunked)
                        res.set_chunked_content_provider("application/octet-stream", provider);
                    else res.set_content_provider("application/octet-stream", provider);
                    break;
                }
            }
            return;
        }
        if (!best) {
            // No matching prefix gives a 404 with no body.
            res.status = 404;
            return;
        }
        res.set_content(*best, "text/plain");
    });
    // The route is registered before the server starts, so no request meets an empty server.
    d->http.start();
}

FakeUpdateServer::~FakeUpdateServer() = default;

std::string FakeUpdateServer::address() const { return d->http.base() + "/tl2update"; }

void FakeUpdateServer::answer(const std::string& prefix, const std::string& body) {
    std::lock_guard<std::mutex> g(d->lock);
    d->streamed.erase(prefix);
    d->answers[prefix] = body;
}

void FakeUpdateServer::answerStreamed(const std::string& prefix, const std::string& head, size_t total, Sending how) {
    std::lock_guard<std::mutex> g(d->lock);
    d->answers.erase(prefix);
    Streamed s;
    s.head = head;
    // The total never drops below the head: a head of 20 bytes with a total of 5 sends 20 bytes.
    s.total = std::max(total, head.size());
    s.how = how;
    // Replacing a streamed answer also starts a new counter at zero.
    d->streamed[prefix] = std::move(s);
}

size_t FakeUpdateServer::bytesSent(const std::string& prefix) const {
    std::lock_guard<std::mutex> g(d->lock);
    const auto it = d->streamed.find(prefix);
    // An unknown prefix, or one set by answer(), gives 0.
    return it == d->streamed.end() ? 0 : it->second.sent->load();
}

std::vector<FakeUpdateServer::Asked> FakeUpdateServer::asked() const {
    std::lock_guard<std::mutex> g(d->lock);
    return d->asked;
}

std::vector<std::string> FakeUpdateServer::queries() const {
    std::vector<std::string> out;
    for (const Asked& a : asked()) out.push_back(a.query);
    return out;
}

std::string FakeUpdateServer::packageOf(const std::vector<UpdateFile>& files) {
    std::string package;
    for (const UpdateFile& f : files) package += f.bytes;
    return package;
}

std::string FakeUpdateServer::updateInfo(const std::vector<UpdateFile>& files) {
    const std::string package = packageOf(files);
    // An Adler-32 checksum of all file bytes joined in order, written as eight upper-case hex
    // digits.
    const uLong sum = adler32(0L, reinterpret_cast<const Bytef*>(package.data()), static_cast<uInt>(package.size()));
    char checksum[9];
    std::snprintf(checksum, sizeof checksum, "%08lX", sum & 0xFFFFFFFFUL);
    // Lines end in CR LF: the checksum, the package size, the file count, then each file's size
    // and name. Two files "a" of 3 bytes and "b" of 5 give the checksum, "8", "2", "3", "a", "5",
    // "b".
    std::string info = std::string(checksum) + "\r\n" + std::to_string(package.size()) + "\r\n" +
                       std::to_string(files.size()) + "\r\n";
    for (const UpdateFile& f : files) info += std::to_string(f.bytes.size()) + "\r\n" + f.name + "\r\n";
    return info;
}

void FakeUpdateServer::publishUpdate(const std::string& version, const std::string& info, const std::string& package,
                                     const std::string& phrase) {
    // The info is sent through Crypt_String with the phrase, the package both gzip-compressed and
    // as is. Being prefixes, "UI-1.2" also answers "UI-1.23" unless a longer prefix matches.
    answer("UI-" + version, modAHM::Crypt_String(info, phrase, true));
    answer("UG-" + version, gzipBytes(package));
    answer("UU-" + version, package);
}

}  // namespace testsupport
