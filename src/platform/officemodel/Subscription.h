#pragma once

#include <functional>
#include <utility>

namespace platform::officemodel {

// One handler connected to an event of an Office object; the handler is
// disconnected when the subscription ends. Empty when nothing is connected.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> disconnect) : m_disconnect(std::move(disconnect)) {}
    ~Subscription() { reset(); }
    Subscription(Subscription&& other) noexcept : m_disconnect(std::exchange(other.m_disconnect, {})) {}
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_disconnect = std::exchange(other.m_disconnect, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void reset()
    {
        if (auto disconnect = std::exchange(m_disconnect, {}))
            disconnect();
    }
    explicit operator bool() const { return static_cast<bool>(m_disconnect); }

private:
    std::function<void()> m_disconnect;
};

}  // namespace platform::officemodel
