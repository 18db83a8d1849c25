/*
 * Drives a Python HTTP server in a child process, over two pipes that carry one JSON line per
 * command and one per answer. The constructors start the child and wait for a first line that
 * names its port; after that script, the two setters, requests and reset go through call, which
 * pairs each command with one answer. Bodies and headers may hold arbitrary bytes, so they cross
 * the JSON text through toWire and come back through fromWire. The unread tail of the answers is
 * kept without a lock, so calls on one server must not overlap. The certificate helper stands
 * apart and runs the openssl command line.
 */
#include "foundation/testing/TestHttpServer.h"

#include "foundation/Files.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare environ; both spawns below hand it on, so the children
// inherit this process's environment.
extern char** environ;

namespace ns::test {
namespace {

using nlohmann::json;

// The server speaks bytes as ISO-8859-1 texts; here they are bytes again.
std::string toWire(const std::string& bytes) {
    // Each byte from 0x80 up becomes the two-byte UTF-8 form of the code point with the same
    // number: 0xE9 gives 0xC3 0xA9. Without this json::dump would throw on bytes that are not
    // valid UTF-8.
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Undoes toWire: 0xC3 0xA9 gives (3 << 6) | 0x29, which is 0xE9 again. Only code points up to 0xFF
// fit in the one byte written, which holds for text made from ISO-8859-1.
std::string fromWire(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The bounds check keeps a lead byte at the very end of the text from reading past it;
        // such a byte is copied as it stands.
        if (c >= 0xC0 && i + 1 < text.size()) {
            out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

Headers headersFrom(const json& list) {
    Headers out;
    for (const auto& pair : list) out.emplace_back(fromWire(pair.at(0)), fromWire(pair.at(1)));
    return out;
}

// A JSON null, or any other value that is not a string, comes back as no value, so an absent file
// name stays distinct from an empty one.
std::optional<std::string> optionalText(const json& value) {
    if (!value.is_string()) return std::nullopt;
    return fromWire(value.get<std::string>());
}

// Runs a program with arguments (no shell) and waits; true when it exits with 0.
bool runProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp looks argv[0] up on PATH, so a bare name such as openssl works; failure comes
    // back as the return value, not in errno.
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    return std::nullopt;
}

std::string sourceRoot() {
    if (const char* root = std::getenv("HF_SOURCE_ROOT")) return root;
#ifdef HF_SOURCE_ROOT
    return HF_SOURCE_ROOT;
#else
    throw std::runtime_error("HF_SOURCE_ROOT is not set");
#endif
}

ChildProcess spawnWithPipes(std::vector<std::string> args) {
    int in[2], out[2];
    // Close-on-exec keeps the original four descriptors out of this child and of later ones; a
    // stray copy of the write end would keep the server from seeing its input close. dup2 clears
    // the flag on the child's standard input and output.
    if (pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        throw std::runtime_error("pipe failed");
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    ChildProcess child;
    const int rc = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its copies of the child's ends: with out[1] still open here, reading would
    // never see end of file after the child dies.
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        throw std::runtime_error("cannot start " + args[0]);
    }
    child.input = in[1];
    child.output = out[0];
    return child;
}

TestHttpServer::TestHttpServer() { start({}); }

TestHttpServer::TestHttpServer(const std::string& certFile, const std::string& keyFile) : tls_(true) {
    start({"--cert", certFile, "--key", keyFile});
}

void TestHttpServer::start(const std::vector<std::string>& extraArgs) {
    std::vector<std::string> args{"/usr/bin/python3",
                                  sourceRoot() + "/platform/foundation/testing/test_http_server.py"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const ChildProcess child = spawnWithPipes(std::move(args));
    pid_ = child.pid;
    toServer_ = child.input;
    fromServer_ = child.output;
    port_ = json::parse(call("")).at("port").get<int>();
}

// Closing the input must come before waitpid, which would otherwise block on a child still waiting
// for commands.
TestHttpServer::~TestHttpServer() {
    close(toServer_);  // the server exits when its input closes
    close(fromServer_);
    if (pid_ > 0) {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

// Sends one command line (none for the greeting) and reads one answer line.
std::string TestHttpServer::call(const std::string& jsonLine) {
    if (!jsonLine.empty()) {
        const std::string line = jsonLine + "\n";
        // A write may take only part of a long line, so the rest is sent from where the last one
        // stopped.
        for (size_t sent = 0; sent < line.size();) {
            const ssize_t n = write(toServer_, line.data() + sent, line.size() - sent);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw std::runtime_error("the test HTTP server is gone");
            sent += static_cast<size_t>(n);
        }
    }
    for (;;) {
        // One read may bring less than a line or more than one; pending_ gathers the pieces and
        // keeps whatever follows the newline for the next call.
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            std::string answer = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return answer;
        }
        char buffer[65536];
        const ssize_t n = read(fromServer_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("the test HTTP server is gone");
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

std::string TestHttpServer::url(const std::string& path, const std::string& host) const {
    return std::string(tls_ ? "https://" : "http://") + host + ":" + std::to_string(port_) + path;
}

void TestHttpServer::script(const std::string& path, const ScriptedReply& reply) {
    // Starting as an empty array makes a reply without headers go out as [] and not as null.
    json headers = json::array();
    for (const auto& [name, value] : reply.headers) headers.push_back({toWire(name), toWire(value)});
    json command{{"cmd", "reply"},         {"path", toWire(path)},       {"status", reply.status},
                       {"headers", headers},     {"body", toWire(reply.body)}, {"stall", reply.stallSeconds},
                       {"drop", reply.drop},     {"gzip", reply.gzip},         {"repeat", reply.repeat},
                       {"copies", reply.copies}, {"unsized", reply.unsized},   {"trickle", reply.trickleSeconds},
                       {"read_rate", reply.readBytesPerSecond}, {"pause", reply.pauseSeconds},
                       {"pause_after", reply.pauseAfterBytes}};
    // Sent only when set, since a readStopAfter of 0 is a real setting and differs from none.
    if (reply.readStopAfter) command["read_stop"] = *reply.readStopAfter;
    if (!reply.rhythm.empty()) command["rhythm"] = reply.rhythm;
    if (!reply.readRhythm.empty()) command["read_rhythm"] = reply.readRhythm;
    // The answer is not used, but reading it keeps commands and answers in step; left unread, it
    // would be taken for the answer to the next command.
    call(command.dump());
}

void TestHttpServer::setLinkRate(double bytesPerSecond) {
    call(json{{"cmd", "link"}, {"bytes_per_second", bytesPerSecond}}.dump());
}

void TestHttpServer::setReceiveBuffer(int bytes) {
    call(json{{"cmd", "receive_buffer"}, {"bytes", bytes}}.dump());
}

std::vector<RecordedRequest> TestHttpServer::requests() {
    std::vector<RecordedRequest> out;
    const json log = json::parse(call(R"({"cmd":"log"})"));
    for (const auto& r : log.at("requests")) {
        RecordedRequest request;
        request.method = fromWire(r.at("method"));
        request.target = fromWire(r.at("target"));
        request.path = fromWire(r.at("path"));
        request.headers = headersFrom(r.at("headers"));
        request.body = fromWire(r.at("body"));
        request.raw = fromWire(r.at("raw"));
        request.connection = r.at("connection").get<int>();
        request.form = headersFrom(r.at("form"));
        request.bodyBytesSent = r.at("sent").get<std::size_t>();
        request.connectionClosed = r.at("closed").get<bool>();
        for (const auto& p : r.at("parts")) {
            request.parts.push_back(RecordedPart{headersFrom(p.at("headers")), optionalText(p.at("name")).value_or(""),
                                                 optionalText(p.at("filename")), optionalText(p.at("content_type")),
                                                 fromWire(p.at("body"))});
        }
        out.push_back(std::move(request));
    }
    return out;
}

void TestHttpServer::reset() { call(R"({"cmd":"reset"})"); }

TestCertificates makeTestCertificates(const std::string& dir, const std::string& subjectAltName) {
    std::filesystem::create_directories(dir);
    const TestCertificates out{dir + "/ca.pem", dir + "/server.pem", dir + "/server.key"};
    const std::string caKey = dir + "/ca.key", request = dir + "/server.csr", extensions = dir + "/server.ext";
    if (!writeFileAtomically(extensions, "subjectAltName=" + subjectAltName +
                                             "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n"))
        throw std::runtime_error("cannot write " + extensions);
    // -nodes leaves the new keys unencrypted, so openssl does not stop to ask for a passphrase.
    const std::vector<std::string> ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The order matters: the CA certificate and key come first, then the server's key and request,
    // then the signing that needs both. The first failure stops the chain. The subjectAltName
    // enters at the signing step through the extension file, since the request carries none.
    const bool ok =
        runProgram(with(with({"openssl", "req", "-x509"}, ecKey),
                        {"-keyout", caKey, "-out", out.caFile, "-days", "2", "-subj", "/CN=Loopback Test CA",
                         "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                         "keyUsage=critical,keyCertSign,cRLSign"})) &&
        runProgram(with(with({"openssl", "req"}, ecKey),
                        {"-keyout", out.keyFile, "-out", request, "-subj", "/CN=Loopback Test Server"})) &&
        runProgram({"openssl", "x509", "-req", "-in", request, "-CA", out.caFile, "-CAkey", caKey,
                    "-CAcreateserial", "-out", out.certFile, "-days", "2", "-extfile", extensions});
    if (!ok) throw std::runtime_error("openssl could not make the test certificates");
    return out;
}

}  // namespace ns::test
