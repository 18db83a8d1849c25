/*
 * Keeps the topics in memory and writes the whole list to the user defaults after each accepted
 * change, so the stored copy follows topics_. Refused additions and indexes past the end return
 * before store and write nothing.
 */
#include "Classes/Menu/Topic/TrackedTopics.h"

#include <algorithm>

#include "foundation/UserDefaults.h"
#include "foundation/Value.h"

TrackedTopics TrackedTopics::load() {
    TrackedTopics list;
    // Entries that are not strings are skipped; they vanish from the store at the next change.
    for (const ns::Value& topic : ns::UserDefaults::standard().objectForKey(kDefaultsKey).items())
        if (topic.isString()) list.topics_.push_back(topic.stringValue());
    return list;
}

TrackedTopics::Added TrackedTopics::add(const std::string& topic) {
    if (topic.empty()) return Added::empty;
    if (std::find(topics_.begin(), topics_.end(), topic) != topics_.end()) return Added::duplicate;
    topics_.push_back(topic);
    store();
    return Added::added;
}

void TrackedTopics::removeAt(std::size_t index) {
    if (index >= topics_.size()) return;
    topics_.erase(topics_.begin() + static_cast<std::ptrdiff_t>(index));
    store();
}

std::string TrackedTopics::countLine(bool leadingBlank) const {
    return std::string(leadingBlank ? " " : "") + "已经跟踪" + std::to_string(topics_.size()) + "个话题";
}

// Builds a fresh array in list order, which load reads back unchanged.
void TrackedTopics::store() const {
    ns::Value stored = ns::Value::array();
    for (const auto& topic : topics_) stored.append(ns::Value(topic));
    auto& defaults = ns::UserDefaults::standard();
    defaults.setObject(kDefaultsKey, std::move(stored));
    defaults.synchronize();
}
