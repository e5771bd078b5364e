#pragma once

#include <cstdint>
#include <string>

namespace engine {
namespace network {

/// How a downloader runs its tasks.
struct DownloaderHints {
    /// Transfers running at once (0: no limit).
    std::uint32_t countOfMaxProcessingTasks = 6;
    /// Seconds without progress after which a task fails (0: never).
    std::uint32_t timeoutInSeconds = 45;
    /// Added to a file task's storage path to name the file that receives the data until the
    /// download is complete (and from which an interrupted download resumes). An empty suffix
    /// is taken as ".tmp": a download never writes under its final name.
    std::string tempFileNameSuffix = ".tmp";
};

}  // namespace network
}  // namespace engine
