#pragma once

// The sockets of libcurl's connections, watched so that an exchange can tell how much of what it sent the peer has
// taken: a connection may be kept alive from an earlier exchange, and libcurl names no socket while one runs. Only
// .cpp files that talk to libcurl include this.
#include <curl/curl.h>

#include <cstddef>
#include <optional>

namespace ns::detail {

// Makes the connections the handle opens from now on watched; each keeps being watched until libcurl closes it,
// whatever exchange it serves later.
void watchConnectionSockets(CURL* handle);

// The bytes written to the socket of the connection the handle's exchange runs on that its peer has not acknowledged
// yet; nothing when that connection is not known (still connecting, or opened unwatched).
std::optional<std::size_t> bytesAwaitingPeer(CURL* handle);

}  // namespace ns::detail
