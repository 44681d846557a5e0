// Sends the presenter's typing in order. Keystrokes come faster than requests finish, so only
// the newest unsent live text is kept; finishing a line drops live text still queued before it,
// since the finished line replaces it anyway.
import { callApi } from './api.js';

export function createSendQueue(onError) {
  let pending = [];
  let sending = false;

  async function drain() {
    if (sending) return;
    sending = true;
    while (pending.length > 0) {
      const next = pending.shift();
      try {
        await next.send();
      } catch (error) {
        onError(error);
      }
    }
    sending = false;
  }

  return {
    sendLive(text) {
      pending = pending.filter((item) => item.kind !== 'live');
      pending.push({ kind: 'live', send: () => callApi('PUT', '/api/captions/live', { text }) });
      drain();
    },
    sendLine(text) {
      pending = pending.filter((item) => item.kind !== 'live');
      pending.push({ kind: 'line', send: () => callApi('POST', '/api/captions/lines', { text }) });
      drain();
    },
  };
}
