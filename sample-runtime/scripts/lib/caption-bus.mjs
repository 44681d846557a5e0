// The caption session: the lines committed so far and the line the presenter is typing. Every
// change goes out at once to each subscriber (the open event streams of audience and presenter
// pages).
import { HttpError } from './http-response.mjs';
import { TRANSCRIPT_MAX_LINES } from './transcript.mjs';

export function createCaptionBus() {
  let lines = [];
  let live = '';
  const subscribers = new Set();

  const publish = (event) => {
    for (const subscriber of subscribers) subscriber(event);
  };
  const snapshot = () => ({ lines, live });

  return {
    snapshot,
    setLive(text) {
      if (text === live) return;
      live = text;
      publish({ type: 'live', data: { text } });
    },
    commitLine(text) {
      if (lines.length >= TRANSCRIPT_MAX_LINES) {
        throw new HttpError(409, 'The transcript is full. Save it and start a new session.');
      }
      const line = { text, at: new Date().toISOString() };
      lines = [...lines, line];
      live = '';
      publish({ type: 'line', data: line });
      return line;
    },
    replace(newLines) {
      lines = newLines;
      live = '';
      publish({ type: 'snapshot', data: snapshot() });
    },
    subscribe(subscriber) {
      subscribers.add(subscriber);
      return () => subscribers.delete(subscriber);
    },
  };
}
