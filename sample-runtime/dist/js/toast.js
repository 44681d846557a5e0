// A short message at the bottom of the page for what went wrong in the background.
const SHOWN_MS = 5000;

export function createToast(element) {
  let timer;
  return function notify(message) {
    element.textContent = message;
    element.hidden = false;
    clearTimeout(timer);
    timer = setTimeout(() => {
      element.hidden = true;
    }, SHOWN_MS);
  };
}
