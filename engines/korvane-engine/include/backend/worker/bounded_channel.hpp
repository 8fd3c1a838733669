#pragma once
// A bounded first-in first-out queue between threads whose two ends notice when the other
// end is gone: a send to a queue nobody reads fails instead of filling it, and a receive
// from a queue nobody writes any more ends once it is empty.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace korvane::backend::worker {

enum class SendStatus { Sent, Full, Closed };

namespace detail {

template <typename T>
struct ChannelState {
  explicit ChannelState(std::size_t capacity) : capacity(capacity) {}

  std::mutex mutex;
  std::condition_variable readable;  // an item arrived, or the senders went away
  std::condition_variable writable;  // room appeared, or the receiver went away
  std::deque<T> items;
  std::size_t capacity;
  std::size_t senders = 0;
  bool receiver_alive = true;
};

}  // namespace detail

template <typename T>
class Sender {
 public:
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {
    std::lock_guard lock(state_->mutex);
    ++state_->senders;
  }
  Sender(const Sender& other) : Sender(other.state_) {}
  Sender(Sender&& other) noexcept = default;
  Sender& operator=(const Sender&) = delete;
  Sender& operator=(Sender&&) = delete;
  ~Sender() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    if (--state_->senders == 0) state_->readable.notify_all();
  }

  // Never waits; the item is lost unless Sent.
  SendStatus try_send(T item) {
    std::lock_guard lock(state_->mutex);
    if (!state_->receiver_alive) return SendStatus::Closed;
    if (state_->items.size() >= state_->capacity) return SendStatus::Full;
    state_->items.push_back(std::move(item));
    state_->readable.notify_one();
    return SendStatus::Sent;
  }

  // Waits for room; Closed (item lost) when the receiver is gone, before or while waiting.
  SendStatus send(T item) {
    std::unique_lock lock(state_->mutex);
    state_->writable.wait(lock, [&] {
      return !state_->receiver_alive || state_->items.size() < state_->capacity;
    });
    if (!state_->receiver_alive) return SendStatus::Closed;
    state_->items.push_back(std::move(item));
    state_->readable.notify_one();
    return SendStatus::Sent;
  }

 private:
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <typename T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& other) noexcept {
    if (this != &other) {
      close();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  ~Receiver() { close(); }

  // Waits for an item; nothing once every sender is gone and the queue is empty.
  std::optional<T> recv() {
    std::unique_lock lock(state_->mutex);
    state_->readable.wait(lock, [&] { return !state_->items.empty() || state_->senders == 0; });
    return take_front();
  }

  // Never waits.
  std::optional<T> try_recv() {
    std::lock_guard lock(state_->mutex);
    return take_front();
  }

 private:
  std::optional<T> take_front() {
    if (state_->items.empty()) return std::nullopt;
    T item = std::move(state_->items.front());
    state_->items.pop_front();
    state_->writable.notify_one();
    return item;
  }

  // Items still queued are dropped with the receiver, so what they own is freed now.
  void close() {
    if (!state_) return;
    std::deque<T> dropped;
    {
      std::lock_guard lock(state_->mutex);
      state_->receiver_alive = false;
      dropped.swap(state_->items);
      state_->writable.notify_all();
    }
    state_.reset();
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <typename T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::size_t capacity) {
  auto state = std::make_shared<detail::ChannelState<T>>(capacity);
  return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace korvane::backend::worker
