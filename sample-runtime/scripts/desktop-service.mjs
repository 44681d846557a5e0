// The sample caption service of the desktop shell: it serves the presenter and audience pages
// on the loopback address, carries captions live from the presenter to every audience window,
// keeps the live session in a journal and saved presentations in the data directory. The
// preload module (desktop-runtime.mjs) ends the process when the shell asks.
import http from 'node:http';
import { createAccessGate, refuseAccess } from './lib/access-gate.mjs';
import { captionRoutes } from './lib/caption-routes.mjs';
import { createCaptionBus } from './lib/caption-bus.mjs';
import { exportRoutes } from './lib/export-routes.mjs';
import { listenOnLoopback } from './lib/listen.mjs';
import { openPresentationStore } from './lib/presentation-store.mjs';
import { presentationRoutes } from './lib/presentation-routes.mjs';
import { createRequestHandler } from './lib/request-handler.mjs';
import { createRouter } from './lib/router.mjs';
import { openJournal } from './lib/session-journal.mjs';
import { createSendBudget } from './lib/send-budget.mjs';
import { sessionActions } from './lib/session-actions.mjs';
import { readSettings } from './lib/settings.mjs';
import { openStaticFiles } from './lib/static-files.mjs';
import { prepareDataFolder } from './lib/storage.mjs';

// What event-stream listeners may leave unread, all together: a dozen whole sessions of the
// largest size, far beyond what a presenter's and a few audience windows ever hold.
const EVENT_SEND_BUDGET_BYTES = 64 * 1024 * 1024;

async function main() {
  const settings = readSettings(process.env);
  const serveStaticFile = await openStaticFiles(settings.staticDir);
  const writeProblem = await prepareDataFolder(settings.dataDir);
  const journal = await openJournal(settings.dataDir);
  const bus = createCaptionBus(journal, { writeProblem });
  // The list of presentations is made ready after the announcement: summing up files an
  // earlier version saved may take a while, and pages can caption meanwhile.
  const store = openPresentationStore(settings.dataDir, {
    onChange(event) {
      bus.announce('presentations', event);
      if (event.removed) actions.forget(event.removed).catch((error) => console.error(`Could not update the session: ${error.message}`));
    },
  });
  store.ready.catch((error) => console.error(`The saved presentations in ${settings.dataDir} could not be read: ${error.message}`));
  const actions = sessionActions(bus, store);
  // In turn before any change a page sends; the store is ready only after the announcement.
  actions.keepWithinLimit().catch((error) => console.error(`The lines beyond a session's limit could not be kept apart: ${error.message}`));
  const sendBudget = createSendBudget(EVENT_SEND_BUDGET_BYTES);
  const findApiHandler = createRouter([...captionRoutes(bus, actions, sendBudget), ...exportRoutes(bus), ...presentationRoutes(store, actions)]);
  const handleRequest = createRequestHandler({ findApiHandler, serveStaticFile });
  const mayEnter = createAccessGate(settings.accessToken);
  const server = http.createServer((req, res) => (mayEnter(req) ? handleRequest(req, res) : refuseAccess(res)));
  const port = await listenOnLoopback(server, settings.port);
  // The shell reads the port from this line: its text is fixed.
  process.stdout.write(`Presentation computer: http://localhost:${port}\n`);
}

main().catch((error) => {
  console.error(`Caption service could not start: ${error.message}`);
  process.exit(1);
});
