# SPDX-License-Identifier: GPL-3.0-or-later
"""The three browser engines the page's tests drive, each behind the same small interface, so
that a test case is written once: `open` a page, run a script (`js`), perform W3C input actions
in viewport coordinates (`actions`) and let go of every key and button (`release_inputs`), give a file input its files (`set_files`), set the viewport
(`resize`), read what the engine logged as errors (`logged_errors`), print the page on A4 as a PDF
(`printed`; None where the driver cannot print). Downloads go to the folder given at start.

- Chromium through chromium-driver and Selenium;
- Firefox ESR over WebDriver BiDi, which it speaks itself: a WebSocket, no driver;
- WebKitGTK's MiniBrowser through WebKitWebDriver and Selenium, on an Xvfb screen of its own.

Every one of them comes from a Debian package; `missing` names those that are not installed."""
import base64
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service as ChromeService
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.print_page_options import PrintOptions
    from selenium.webdriver.remote.file_detector import UselessFileDetector
    from selenium.webdriver.remote.command import Command
    from selenium.webdriver.webkitgtk.options import Options as WebKitOptions
    from selenium.webdriver.webkitgtk.service import Service as WebKitService
except ImportError:
    webdriver = None
try:
    import websocket
except ImportError:
    websocket = None

FIREFOX = '/usr/bin/firefox-esr'
WEBKIT_DRIVER = '/usr/bin/WebKitWebDriver'
MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser'
# The browsers speak French, as a French school's do: the page then speaks it. The page's
# English is checked through « Langue / Language ».
LANGUAGES = ['fr-FR', 'fr']
# The paper of `printed`, in centimetres.
A4 = (21.0, 29.7)


class SeleniumEngine:
    """What Chromium and WebKit share: classic WebDriver through Selenium."""
    touch = True
    keys_activate_buttons = True

    def open(self, url):
        self.driver.get(url)

    def js(self, body, *arguments):
        return self.driver.execute_script(body, *arguments)

    def actions(self, sources):
        self.driver.execute(Command.W3C_ACTIONS, {'actions': sources})

    def release_inputs(self):
        self.driver.execute(Command.W3C_CLEAR_ACTIONS)

    def set_files(self, selector, paths):
        self.driver.find_element(By.CSS_SELECTOR, selector).send_keys('\n'.join(map(str, paths)))

    def printed(self):
        options = PrintOptions()
        options.page_width, options.page_height = A4
        return base64.b64decode(self.driver.print_page(options))

    def version(self):
        capabilities = self.driver.capabilities
        return f"{capabilities['browserName']} {capabilities['browserVersion']}"

    def quit(self):
        self.driver.quit()


class Chromium(SeleniumEngine):
    name = 'chromium'

    @staticmethod
    def missing():
        if webdriver is None:
            return 'python3-selenium'
        if shutil.which('chromium') is None or shutil.which('chromedriver') is None:
            return 'chromium, chromium-driver'
        return None

    def __init__(self, downloads, width, height):
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which('chromium')
        for argument in ['--headless=new', '--no-sandbox', '--disable-gpu', '--mute-audio',
                         '--autoplay-policy=no-user-gesture-required', f'--lang={LANGUAGES[0]}',
                         f'--window-size={width},{height}']:
            options.add_argument(argument)
        options.add_experimental_option('prefs', {
            'download.default_directory': str(downloads),
            'download.prompt_for_download': False,
            'profile.default_content_setting_values.automatic_downloads': 1,
            'intl.accept_languages': ','.join(LANGUAGES),
        })
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
        self.driver = webdriver.Chrome(service=ChromeService(shutil.which('chromedriver')),
                                       options=options)
        self.driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                                    {'behavior': 'allow', 'downloadPath': str(downloads)})

    def resize(self, width=None, height=None):
        if width is None:
            self.driver.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})
        else:
            self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
                'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': False})

    def logged_errors(self):
        return [e['message'] for e in self.driver.get_log('browser') if e['level'] == 'SEVERE']


class Xvfb:
    """A screen of its own, whatever display the machine has or lacks."""

    def __init__(self, width, height):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ['Xvfb', '-displayfd', str(write), '-screen', '0', f'{width}x{height}x24',
             '-nolisten', 'tcp'], pass_fds=[write], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write)
        with os.fdopen(read) as display:
            self.display = ':' + display.readline().strip()

    def stop(self):
        self.process.terminate()
        self.process.wait()


class WebKit(SeleniumEngine):
    name = 'webkit'
    # WebKitWebDriver gives the page a touch as mouse events.
    touch = False

    @staticmethod
    def printed():
        return None  # WebKitWebDriver has no command to print

    @staticmethod
    def missing():
        if webdriver is None:
            return 'python3-selenium'
        if not os.path.exists(WEBKIT_DRIVER) or not os.path.exists(MINIBROWSER):
            return 'webkit2gtk-driver'
        if shutil.which('Xvfb') is None:
            return 'xvfb'
        return None

    def __init__(self, downloads, width, height):
        self.screen = Xvfb(2400, 2000)
        self.home = tempfile.TemporaryDirectory(prefix='terravel-webkit-')
        # MiniBrowser saves a download in the user's download folder, the one GLib reads from
        # user-dirs.dirs.
        config = os.path.join(self.home.name, 'config')
        os.mkdir(config)
        with open(os.path.join(config, 'user-dirs.dirs'), 'w', encoding='utf-8') as dirs:
            dirs.write(f'XDG_DOWNLOAD_DIR="{downloads}"\n')
        # WebKitGTK takes its languages from the environment, as GLib reads it.
        environment = dict(os.environ, DISPLAY=self.screen.display, HOME=self.home.name,
                           XDG_CONFIG_HOME=config, NO_AT_BRIDGE='1',
                           LANGUAGE=':'.join(LANGUAGES).replace('-', '_'))
        self.service = WebKitService(WEBKIT_DRIVER, env=environment,
                                     log_path=os.path.join(self.home.name, 'driver.log'))
        self.service.start()
        options = WebKitOptions()
        options.binary_location = MINIBROWSER
        options.add_argument('--automation')
        options.add_argument('--autoplay-policy=allow')
        self.driver = webdriver.Remote(command_executor=self.service.service_url,
                                       options=options)
        # The driver runs here: it reads the file itself, nothing to upload.
        self.driver.file_detector = UselessFileDetector()
        self.resize(width, height)
        self.initial = (width, height)

    def resize(self, width=None, height=None):
        # The window's size, less what MiniBrowser's own frame takes, is the viewport's.
        if width is None:
            width, height = self.initial
        attempts, reads = 3, 50
        while attempts > 0 and reads > 0:
            inner = self.js('return [innerWidth, innerHeight]')
            if inner == [width, height]:
                return
            outer = self.driver.get_window_size()
            size = (outer['width'] + width - inner[0], outer['height'] + height - inner[1])
            if min(size) <= 0:
                # Read while the window was still settling under load (a page loading again):
                # read again rather than ask for a size of nothing.
                reads -= 1
                time.sleep(0.1)
                continue
            self.driver.set_window_size(*size)
            attempts -= 1

    def logged_errors(self):
        # WebKitWebDriver keeps no console log: the page's own collector tells what went wrong.
        return []

    def quit(self):
        try:
            self.driver.quit()
        finally:
            self.service.stop()
            self.screen.stop()
            self.home.cleanup()


class Firefox:
    """Firefox ESR over WebDriver BiDi: commands and events as JSON on one WebSocket."""
    name = 'firefox'
    touch = True
    # Its Enter and space come to a focused button as trusted events, yet press no button, on
    # any page: a limit of the driver's keys, not of the page's.
    keys_activate_buttons = False

    @staticmethod
    def missing():
        if not os.path.exists(FIREFOX):
            return 'firefox-esr'
        if websocket is None:
            return 'python3-websocket'
        return None

    def __init__(self, downloads, width, height):
        self.profile = tempfile.TemporaryDirectory(prefix='terravel-firefox-')
        preferences = {
            'browser.download.dir': str(downloads),
            'browser.download.folderList': 2,
            'browser.download.useDownloadDir': True,
            'browser.download.always_ask_before_handling_new_types': False,
            'browser.download.alwaysOpenPanel': False,
            'media.autoplay.default': 0,
            # The window counts as focused, as a user's is, though no desktop focuses it.
            'focusmanager.testmode': True,
            'media.volume_scale': '0.0',
            'intl.accept_languages': ', '.join(LANGUAGES),
        }
        with open(os.path.join(self.profile.name, 'user.js'), 'w', encoding='utf-8') as user:
            for key, value in preferences.items():
                user.write(f'user_pref({json.dumps(key)}, {json.dumps(value)});\n')
        # Firefox tells the address of its BiDi server, and chatters, on its error stream.
        self.chatter = open(os.path.join(self.profile.name, 'stderr.log'), 'w+', encoding='utf-8')
        self.process = subprocess.Popen(
            [FIREFOX, '--headless', '--no-remote', '--profile', self.profile.name,
             '--remote-debugging-port=0', f'--width={width}', f'--height={height}', 'about:blank'],
            stdout=subprocess.DEVNULL, stderr=self.chatter, start_new_session=True)
        address = None
        deadline = time.time() + 60
        while address is None and time.time() < deadline and self.process.poll() is None:
            time.sleep(0.05)
            self.chatter.seek(0)
            found = re.search(r'WebDriver BiDi listening on (ws://\S+)', self.chatter.read())
            address = found and found.group(1)
        if address is None:
            self.process.kill()
            raise RuntimeError(f'{FIREFOX} started no WebDriver BiDi server')
        # Firefox refuses a connection that names an origin.
        self.socket = websocket.create_connection(address + '/session', suppress_origin=True)
        self.next_id = 0
        self.errors = []
        self.capabilities = self.command('session.new', capabilities={})['capabilities']
        self.command('session.subscribe', events=['log.entryAdded'])
        self.context = self.command('browsingContext.getTree')['contexts'][0]['context']
        self.resize(width, height)

    def command(self, method, **parameters):
        self.next_id += 1
        self.socket.send(json.dumps({'id': self.next_id, 'method': method, 'params': parameters}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get('method') == 'log.entryAdded':
                if message['params']['level'] == 'error':
                    self.errors.append(message['params']['text'])
            elif message.get('id') == self.next_id:
                if message['type'] == 'error':
                    raise RuntimeError(f"{method}: {message['error']}: {message['message']}")
                return message['result']

    def open(self, url):
        self.command('browsingContext.navigate', context=self.context, url=url, wait='complete')

    def js(self, body, *arguments):
        result = self.command('script.callFunction', functionDeclaration=f'function() {{{body}\n}}',
                              target={'context': self.context}, awaitPromise=True,
                              arguments=[local_value(a) for a in arguments])
        if result['type'] == 'exception':
            raise RuntimeError(result['exceptionDetails']['text'])
        return remote_value(result['result'])

    def actions(self, sources):
        self.command('input.performActions', context=self.context, actions=sources)

    def release_inputs(self):
        self.command('input.releaseActions', context=self.context)

    def set_files(self, selector, paths):
        found = self.command('browsingContext.locateNodes', context=self.context,
                             locator={'type': 'css', 'value': selector}, maxNodeCount=1)
        node = found['nodes'][0]
        self.command('input.setFiles', context=self.context,
                     element={'sharedId': node['sharedId']}, files=list(map(str, paths)))

    def resize(self, width=None, height=None):
        self.command('browsingContext.setViewport', context=self.context,
                     viewport=None if width is None else {'width': width, 'height': height})

    def logged_errors(self):
        errors, self.errors = self.errors, []
        return errors

    def printed(self):
        page = self.command('browsingContext.print', context=self.context,
                            page={'width': A4[0], 'height': A4[1]})
        return base64.b64decode(page['data'])

    def version(self):
        return f"firefox {self.capabilities['browserVersion']}"

    def quit(self):
        try:
            self.command('browser.close')
        except Exception:
            os.killpg(self.process.pid, signal.SIGTERM)
        self.socket.close()
        self.process.wait()
        self.chatter.close()
        self.profile.cleanup()


def local_value(value):
    """A script argument as BiDi serializes it."""
    if value is None:
        return {'type': 'null'}
    if isinstance(value, bool):
        return {'type': 'boolean', 'value': value}
    if isinstance(value, (int, float)):
        return {'type': 'number', 'value': value}
    if isinstance(value, str):
        return {'type': 'string', 'value': value}
    if isinstance(value, (list, tuple)):
        return {'type': 'array', 'value': [local_value(v) for v in value]}
    raise TypeError(f'no script argument for {value!r}')


def remote_value(value):
    """A script's result as plain Python, as classic WebDriver returns it."""
    kind = value['type']
    if kind in ('undefined', 'null'):
        return None
    if kind in ('string', 'boolean'):
        return value['value']
    if kind == 'number':
        number = value['value']
        return float(number) if isinstance(number, str) else number
    if kind == 'array':
        return [remote_value(v) for v in value['value']]
    if kind == 'object':
        return {key: remote_value(v) for key, v in value['value']}
    raise TypeError(f'a script returned a {kind}, which the tests do not read')


ENGINES = {engine.name: engine for engine in [Chromium, Firefox, WebKit]}
