#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace experimental {

/// The audio engine's worker threads: tasks (the decoding of sound files) are taken first in,
/// first out from one queue guarded by one lock.
class AudioEngineThreadPool {
public:
    /// Number of workers.
    static constexpr int kThreadCount = 4;

    /// Starts the workers.
    AudioEngineThreadPool();
    /// Stops: see `stop`.
    ~AudioEngineThreadPool();

    /// Queues a task and wakes one worker. Tasks queued after `stop` are dropped.
    void addTask(std::function<void()> task);

    /// Lets running tasks finish, drops the ones not started, and joins every worker.
    void stop();

private:
    void threadFunc();

    std::vector<std::thread> _workers;
    std::deque<std::function<void()>> _tasks;
    std::mutex _mutex;
    std::condition_variable _condition;
    bool _stop = false;
};

}  // namespace experimental
}  // namespace engine
