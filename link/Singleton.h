#pragma once

#include <atomic>
#include <mutex>

// Makes the process-wide objects (the port holder, the daily log file and the
// configuration flags). The object is created on first use under a mutex and
// deleted at program exit, in the reverse order of first use.
//
// A class made this way keeps its constructor private and befriends
// Singleton<itself>; its static GetInstance() returns Singleton<T>::GetInstance().
template <typename T> class Singleton
{
public:
    static T* GetInstance()
    {
        // Both are created once, thread-safely, on the first call; the holder
        // is destroyed before the mutex at exit.
        static std::mutex mutex;
        static Holder holder;
        if (s_created.load(std::memory_order_acquire))
            return holder.instance;
        std::lock_guard<std::mutex> lock(mutex);
        if (!s_created.load(std::memory_order_relaxed) && holder.instance == nullptr) {
            holder.instance = new T();
            s_created.store(true, std::memory_order_release);
        }
        return holder.instance;
    }

    Singleton() = delete;

private:
    struct Holder {
        T* instance = nullptr;
        ~Holder()
        {
            s_created.store(false, std::memory_order_release);
            delete instance;
            instance = nullptr;
        }
    };

    static inline std::atomic<bool> s_created{false};
};
