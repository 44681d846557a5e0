// Asks for a second click on the same button instead of a modal dialog: the first click turns
// the button into the question for a few seconds.
const ARMED_MS = 4000;
const armed = new WeakMap();

export function confirmedBySecondClick(button, question) {
  if (armed.has(button)) {
    disarm(button);
    return true;
  }
  const label = button.textContent;
  button.textContent = question;
  armed.set(button, { label, timer: setTimeout(() => disarm(button), ARMED_MS) });
  return false;
}

function disarm(button) {
  const { label, timer } = armed.get(button);
  clearTimeout(timer);
  button.textContent = label;
  armed.delete(button);
}
