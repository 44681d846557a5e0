// The presenter's caption field: what is typed goes out live, Enter finishes the line, Escape
// takes the live text back. A finished line the service could not keep (a full disk) comes
// back into the field when the field is empty, so it can be sent again.
import { createSendQueue } from './send-queue.js';

export function attachComposer(input, { onError }) {
  const queue = createSendQueue(onError, (line) => {
    if (input.value.trim() === '') input.value = line;
  });
  // Captions are single lines: pasted line breaks and runs of spaces become one space.
  const text = () => input.value.replace(/\s+/g, ' ');

  input.addEventListener('input', () => queue.sendLive(text().trim()));
  input.addEventListener('keydown', (event) => {
    if (event.isComposing) return;
    if (event.key === 'Enter') {
      event.preventDefault();
      const line = text().trim();
      if (line !== '') queue.sendLine(line);
      input.value = '';
    } else if (event.key === 'Escape' && input.value !== '') {
      event.preventDefault();
      input.value = '';
      queue.sendLive('');
    }
  });
}
