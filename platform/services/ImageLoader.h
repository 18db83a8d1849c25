#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit {

// Hears how the loads it asked for ended, on the main thread: the loaded bytes, undecoded and shared with the data
// cache rather than copied, so that handing them to the picture decoder costs the main thread nothing; or why not.
class ImageLoaderObserver {
public:
    virtual ~ImageLoaderObserver() = default;
    virtual void imageLoaderDidLoad(const std::string& url, const std::shared_ptr<const std::string>& bytes) = 0;
    virtual void imageLoaderDidFailToLoad(const std::string& url, const std::string& error) = 0;
};

// The asynchronous picture loader of the photo viewer: loads by address (http and https) through the data
// download-and-cache, never answers inside the call, and runs one load per address however many observers wait
// for it. Used from the main thread.
class ImageLoader {
public:
    static ImageLoader& shared();

    void loadImageForURL(const std::string& url, std::weak_ptr<ImageLoaderObserver> observer);
    // The observers of this address hear nothing of its load.
    void cancelLoadForURL(const std::string& url);
    bool isLoadingURL(const std::string& url) const { return waiting_.count(url) > 0; }

private:
    class Load;
    ImageLoader() = default;
    void finishIfCurrent(const std::string& url, const Load* load, const std::shared_ptr<const std::string>& bytes);
    void finish(const std::string& url, const std::shared_ptr<const std::string>& bytes);

    std::map<std::string, std::vector<std::weak_ptr<ImageLoaderObserver>>> waiting_;
    std::map<std::string, std::shared_ptr<Load>> loads_;  // the one load of each address
};

}  // namespace kit
