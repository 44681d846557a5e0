// Asks for a second click on the same button instead of a modal dialog: the first click turns
// the button into the question (text, or nodes: a visible question and a hidden name of what it
// acts on) for a few seconds.
const ARMED_MS = 4000;
const armed = new WeakMap();

export function confirmedBySecondClick(button, question) {
  if (armed.has(button)) {
    disarm(button);
    return true;
  }
  const label = [...button.childNodes];
  button.replaceChildren(...[question].flat());
  armed.set(button, { label, timer: setTimeout(() => disarm(button), ARMED_MS) });
  return false;
}

function disarm(button) {
  const { label, timer } = armed.get(button);
  clearTimeout(timer);
  button.replaceChildren(...label);
  armed.delete(button);
}
