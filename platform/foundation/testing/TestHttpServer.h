#pragma once

// Test support: a scripted loopback HTTP(S) server in a child process (test_http_server.py beside this file).
// It answers with queued replies and records every request as received, raw bytes included.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace ns::test {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct ScriptedReply {
    int status = 200;
    Headers headers{};
    std::string body{};
    double stallSeconds = 0;  // wait before answering
    bool drop = false;        // close the connection without an answer
    bool gzip = false;        // send the body gzip-compressed, with Content-Encoding
    bool repeat = false;      // keep answering with this reply once it is the last one queued
    int copies = 1;           // send the body this many times over
    bool unsized = false;     // send no Content-Length: the body ends with the connection
    double trickleSeconds = 0;  // send the body one byte at a time, this long apart
    double pauseSeconds = 0;    // send the head and the body's first pauseAfterBytes, wait this long, then the rest
    std::size_t pauseAfterBytes = 0;
    double readBytesPerSecond = 0;               // read the request's body this slowly; 0: at once
    std::optional<std::size_t> readStopAfter{};  // stop reading the request's body after this many bytes, never answer
    // Send the body in steps of so many bytes, each followed by a pause of so many seconds, the steps taken over and
    // over until the body is out.
    std::vector<std::pair<std::size_t, double>> rhythm{};
    std::vector<std::pair<std::size_t, double>> readRhythm{};  // read the request's body so
};

struct RecordedPart {
    Headers headers{};
    std::string name;
    std::optional<std::string> fileName;
    std::optional<std::string> contentType;
    std::string body{};
};

struct RecordedRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::string path;
    Headers headers;     // in the order received
    std::string body{};
    std::string raw;     // the whole request as received
    int connection = 0;  // requests on one kept-alive connection share this number
    std::vector<std::pair<std::string, std::string>> form;  // a URL-encoded body, decoded
    std::vector<RecordedPart> parts;                         // a multipart body, parsed
    std::size_t bodyBytesSent = 0;                           // of the reply, written to the connection so far
    // The connection it came on has ended, by either side; a client that left is seen at the next write to it.
    bool connectionClosed = false;

    std::optional<std::string> header(const std::string& name) const;  // first match, case-insensitive
};

class TestHttpServer {
public:
    // Plain HTTP; with a certificate chain and key file, HTTPS.
    TestHttpServer();
    TestHttpServer(const std::string& certFile, const std::string& keyFile);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT/path" (https for a TLS server); host may be "localhost".
    std::string url(const std::string& path, const std::string& host = "127.0.0.1") const;

    // Queues a reply for requests to `path` (without the query); "*" matches every path.
    void script(const std::string& path, const ScriptedReply& reply);
    // Connections accepted from now on receive into a buffer of about this size, so that a body read slowly waits
    // in the client's send buffer as it does on a slow link.
    void setReceiveBuffer(int bytes);
    // The reply bodies of every connection share one link of this rate from now on, as a slow network's do; 0: none.
    void setLinkRate(double bytesPerSecond);
    std::vector<RecordedRequest> requests();
    void reset();

private:
    void start(const std::vector<std::string>& extraArgs);
    std::string call(const std::string& jsonLine);

    pid_t pid_ = -1;
    int toServer_ = -1;
    int fromServer_ = -1;
    std::string pending_;
    int port_ = 0;
    bool tls_ = false;
};

// The repository's root folder: HF_SOURCE_ROOT from the environment, else the one compiled in.
std::string sourceRoot();

// A program (args[0] a full path, no shell) started with pipes to its standard input and from its standard
// output; the caller closes both ends and waits for it. Throws when it cannot start.
struct ChildProcess {
    pid_t pid = -1;
    int input = -1;   // written by us, read by the child
    int output = -1;  // written by the child, read by us
};
ChildProcess spawnWithPipes(std::vector<std::string> args);

// A private CA and a server certificate signed by it, made with the openssl command line into `dir`.
struct TestCertificates {
    std::string caFile;      // PEM of the CA certificate
    std::string certFile;    // PEM of the server certificate
    std::string keyFile;     // PEM of the server key
};
// subjectAltName is in openssl's form, e.g. "IP:127.0.0.1,DNS:localhost". Throws when openssl fails.
TestCertificates makeTestCertificates(const std::string& dir, const std::string& subjectAltName);

}  // namespace ns::test
