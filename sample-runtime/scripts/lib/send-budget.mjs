// The event-stream data waiting to be sent, for all listeners together. Events are serialised
// once and shared, so a buffer that waits for several listeners counts once. Whatever clients
// do, the waiting data stays within the budget: over it, the listener with the most bytes
// waiting for it alone (one that stopped reading, say) is cut off, then the next, until the
// rest fit. A listener cut off reconnects by itself once it reads again and gets a fresh
// snapshot. A listener is anything with cutOff().
export function createSendBudget(limitBytes) {
  // Each buffer still to be sent, with the listeners it waits for.
  const waiting = new Map();
  let total = 0;

  const drop = (buffer) => {
    waiting.delete(buffer);
    total -= buffer.length;
  };
  const leave = (listener) => {
    for (const [buffer, holders] of waiting) {
      if (holders.delete(listener) && holders.size === 0) drop(buffer);
    }
  };

  function shed() {
    while (total > limitBytes) {
      const own = new Map();
      for (const [buffer, holders] of waiting) {
        if (holders.size !== 1) continue;
        const [only] = holders;
        own.set(only, (own.get(only) ?? 0) + buffer.length);
      }
      // The oldest buffers come first, so among equals the listener waiting longest goes.
      let heaviest = null;
      let most = 0;
      for (const [listener, bytes] of own) {
        if (bytes > most) [heaviest, most] = [listener, bytes];
      }
      // Buffers shared by several listeners only: cutting one off would free nothing.
      if (!heaviest) return;
      heaviest.cutOff();
      leave(heaviest);
    }
  }

  return {
    hold(listener, buffer) {
      let holders = waiting.get(buffer);
      if (!holders) {
        holders = new Set();
        waiting.set(buffer, holders);
        total += buffer.length;
      }
      holders.add(listener);
      if (total > limitBytes) shed();
    },

    release(listener, buffer) {
      const holders = waiting.get(buffer);
      if (holders?.delete(listener) && holders.size === 0) drop(buffer);
    },

    leave,
  };
}
