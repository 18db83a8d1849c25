#pragma once

#include "WeiBoSDK/SinaWeibo/adt/Comment.h"
#include "WeiBoSDK/SinaWeibo/adt/FriendShip.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/SinaWeibo/exception/ServerSideError.h"

#include "foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

// The reading rules that both Sina parsers share; the API version selects the few points
// where version 2 reads more (or less) than version 1.
namespace sinarules {

enum class Api { V1, V2 };

// Decodes a reply. Nothing, with `error` set, when no reply came, when the reply does not
// decode, or when it is the service's error object (an object with "error_code"). A post
// whose text merely contains "error_code" is an ordinary reply.
std::optional<ns::Value> classify(const std::optional<std::string>& text, ServerSideError* error);
ServerSideError errorFromValue(const ns::Value& value);
// Whether a decoded value is the service's error object.
bool isServiceError(const ns::Value& value);

std::shared_ptr<Status> status(const ns::Value& post, Api api);
std::shared_ptr<User> user(const ns::Value& user, Api api);
std::shared_ptr<Comment> comment(const ns::Value& comment, Api api);
std::shared_ptr<FriendShip> friendShip(const ns::Value& page, Api api);

// Field readings: a text only from a JSON string; ids keep all 64 bits.
std::optional<std::string> text(const ns::Value& value);
std::uint64_t id64(const ns::Value& value);

}  // namespace sinarules
