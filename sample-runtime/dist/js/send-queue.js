// Sends the presenter's typing in order. Keystrokes come faster than requests finish, so only
// the newest unsent live text is kept; finishing a line drops live text still queued before it,
// since the finished line replaces it anyway. A line the service did not take is handed back
// (onLineRefused) so it is not lost.
import { callApi } from './api.js';

export function createSendQueue(onError, onLineRefused = () => {}) {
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
        if (next.kind === 'line') onLineRefused(next.text);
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
      pending.push({ kind: 'line', text, send: () => callApi('POST', '/api/captions/lines', { text }) });
      drain();
    },
  };
}
