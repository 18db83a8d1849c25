#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The tracked topics: one list for the whole installation under "topiclist" in the user defaults, oldest first,
// stored again whole at every change. A topic is any text but the empty one, compared exactly (letter case and
// blanks count); there is no limit on their number or length.
class TrackedTopics {
public:
    static constexpr const char* kDefaultsKey = "topiclist";

    enum class Added { added, empty, duplicate };

    // The stored list (none when nothing is stored).
    static TrackedTopics load();

    const std::vector<std::string>& topics() const { return topics_; }
    Added add(const std::string& topic);
    // Removes the topic at `index`; an index past the end changes nothing.
    void removeAt(std::size_t index);

    // " 已经跟踪%d个话题" as the screen first shows it (with a leading blank), "已经跟踪%d个话题" after a change.
    std::string countLine(bool leadingBlank) const;

private:
    std::vector<std::string> topics_;

    void store() const;
};
