#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace db {

// A subscription to a hook list: unsubscribes when it is destroyed or reset (after the list
// is gone it does nothing). Movable, not copyable.
class [[nodiscard]] HookSubscription {
public:
    HookSubscription() = default;
    HookSubscription(std::function<void()> remove) : m_remove(std::move(remove)) {}
    HookSubscription(HookSubscription &&other) noexcept : m_remove(std::exchange(other.m_remove, {})) {}
    HookSubscription &operator=(HookSubscription &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_remove = std::exchange(other.m_remove, {});
        }
        return *this;
    }
    HookSubscription(const HookSubscription &) = delete;
    HookSubscription &operator=(const HookSubscription &) = delete;
    ~HookSubscription() { reset(); }

    void reset()
    {
        if (auto remove = std::exchange(m_remove, {})) remove();
    }
    explicit operator bool() const { return bool(m_remove); }

private:
    std::function<void()> m_remove;
};

// An event of a dataset that several parties listen to: the table rules, the print centre, a
// test. Called in the order of subscription. A hook returning bool (a record filter) passes
// when every subscriber passes. Subscribing or unsubscribing from inside a call is safe.
template <typename Signature>
class HookList;

template <typename R, typename... Args>
class HookList<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    HookList() = default;
    HookList(const HookList &) = delete;
    HookList &operator=(const HookList &) = delete;

    // Listens for as long as the returned subscription lives.
    HookSubscription subscribe(Function f)
    {
        const int id = addEntry(std::move(f));
        ++m_state->subscribed;
        std::weak_ptr<State> state = m_state;
        return HookSubscription([state, id]() {
            if (auto s = state.lock()) s->remove(id);
        });
    }
    // Listens for the life of the dataset (the table rules).
    void add(Function f) { addEntry(std::move(f)); }

    bool empty() const { return m_state->entries.empty(); }
    // Whether anyone but the table rules listens now.
    bool subscribed() const { return m_state->subscribed > 0; }
    explicit operator bool() const { return !empty(); }

    R operator()(Args... args) const
    {
        // A copy of the entries: a subscriber may subscribe or unsubscribe while called.
        if constexpr (std::is_same_v<R, bool>) {
            if (m_state->entries.size() == 1) {
                const std::shared_ptr<Function> only = m_state->entries.front().second;
                return (*only)(args...);
            }
            const auto entries = m_state->entries;
            for (const auto &e : entries)
                if (!(*e.second)(args...)) return false;
            return true;
        } else {
            if (m_state->entries.size() == 1) {
                const std::shared_ptr<Function> only = m_state->entries.front().second;
                (*only)(args...);
                return;
            }
            const auto entries = m_state->entries;
            for (const auto &e : entries) (*e.second)(args...);
        }
    }

private:
    struct State {
        std::vector<std::pair<int, std::shared_ptr<Function>>> entries;
        int next = 0;
        int subscribed = 0; // entries of subscriptions (removed only through them)
        void remove(int id)
        {
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (it->first == id) {
                    entries.erase(it);
                    --subscribed;
                    return;
                }
        }
    };
    int addEntry(Function f)
    {
        const int id = m_state->next++;
        m_state->entries.emplace_back(id, std::make_shared<Function>(std::move(f)));
        return id;
    }
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace db
