/*
 * Workers share one queue: addTask appends under the lock and wakes one, and threadFunc takes the
 * oldest task. Once stop raises its flag, new tasks are refused and workers leave their loop.
 */
#include "audio/AudioEngineThreadPool.h"

namespace engine {
namespace experimental {

AudioEngineThreadPool::AudioEngineThreadPool()
{
    for (int i = 0; i < kThreadCount; ++i) _workers.emplace_back(&AudioEngineThreadPool::threadFunc, this);
}

AudioEngineThreadPool::~AudioEngineThreadPool() { stop(); }

void AudioEngineThreadPool::addTask(std::function<void()> task)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_stop) return;
    _tasks.push_back(std::move(task));
    _condition.notify_one();
}

void AudioEngineThreadPool::stop()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
        _tasks.clear();
        _condition.notify_all();
    }
    // Joined with the lock released, since a worker needs it to see the flag.
    for (std::thread& worker : _workers) {
        if (worker.joinable()) worker.join();
    }
}

void AudioEngineThreadPool::threadFunc()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            if (_stop) return;
            if (_tasks.empty()) {
                _condition.wait(lock);
                continue;
            }
            task = std::move(_tasks.front());
            _tasks.pop_front();
        }
        // Runs without the lock, so the other workers can go on taking tasks.
        task();
    }
}

}  // namespace experimental
}  // namespace engine
