// Put at the top of the benchmarked page's head. It reports to the page's service when the
// page's first script runs, once the loaded page has been given a frame, and whenever one of
// the page's event streams opens: the moment a page that follows its service is talking to it
// again after the service was restarted, which is when its own "open" listeners run.
const report = (event) => fetch(`${location.origin}/__bench/${event}`, { method: 'POST', keepalive: true });
report('first-script');
addEventListener('load', () => requestAnimationFrame(() => setTimeout(() => report('shown'))));
globalThis.EventSource = class extends EventSource {
  constructor(...args) {
    super(...args);
    this.addEventListener('open', () => report('connected'));
  }
};
