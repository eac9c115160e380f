package quillmere.tools;

import java.io.File;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.Charset;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.security.Key;
import java.security.KeyStore;
import java.security.cert.Certificate;
import java.text.SimpleDateFormat;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Date;
import java.util.List;
import java.util.Set;
import javax.security.auth.x500.X500Principal;

/**
 * KeyTool.jar: creates a PKCS12 key store with one self-signed RSA key, lists the keys of a
 * store and checks a key's password. Every failure prints a text containing "Exception".
 *
 *   -genkey [-v] -keystore S -alias A [-keyalg RSA] [-keysize 2048] -validity DAYS
 *           -keypass P -storepass P -dname NAME
 *   -list -keystore S -storepass P
 *   -keypasswd -alias A -keypass OLD -new NEW -storepass P -keystore S
 *
 * The key pair and certificate are made by the JDK's own keytool of the same runtime, run
 * from an argument list with the passwords passed through its environment.
 */
public final class KeyTool {
    private static final Set<String> FLAGS = Set.of("-genkey", "-genkeypair", "-list", "-keypasswd", "-v");
    private static final Set<String> VALUES = Set.of("-keystore", "-alias", "-keyalg", "-keysize", "-validity",
            "-keypass", "-storepass", "-dname", "-new");
    private static final String STORE_PASSWORD_VARIABLE = "QUILLMERE_KEYTOOL_STOREPASS";
    private static final String KEY_PASSWORD_VARIABLE = "QUILLMERE_KEYTOOL_KEYPASS";

    private KeyTool() {
    }

    public static void main(String[] args) {
        System.exit(run(args));
    }

    static int run(String[] args) {
        try {
            Options options = Options.parse(args, FLAGS, VALUES);
            if (!options.operands().isEmpty()) {
                throw new ToolFailure("Unexpected argument " + options.operands().get(0));
            }
            int commands = (options.has("-genkey") || options.has("-genkeypair") ? 1 : 0)
                    + (options.has("-list") ? 1 : 0) + (options.has("-keypasswd") ? 1 : 0);
            if (commands != 1) {
                throw new ToolFailure("Give exactly one of -genkey, -list, -keypasswd");
            }
            if (options.has("-list")) {
                list(options);
            } else if (options.has("-keypasswd")) {
                checkKeyPassword(options);
            } else {
                generate(options);
            }
            return 0;
        } catch (Exception e) {
            return ToolFailure.report(e);
        }
    }

    private static void generate(Options options) throws Exception {
        Path store = Path.of(options.required("-keystore")).toAbsolutePath();
        String alias = options.required("-alias");
        String storePassword = options.required("-storepass");
        String keyPassword = options.value("-keypass", storePassword);
        X500Principal name = DistinguishedName.parse(options.required("-dname"));
        int validity = options.number("-validity", 90);
        int keySize = options.number("-keysize", 2048);
        String keyAlgorithm = options.value("-keyalg", "RSA");

        // A key store is never replaced: losing a signing key cannot be undone.
        if (Files.exists(store)) {
            throw new ToolFailure("Key store file already exists: " + store);
        }
        Path folder = store.getParent();
        Path partial = folder.resolve("." + store.getFileName() + ".creating-" + ProcessHandle.current().pid());
        Files.deleteIfExists(partial);

        List<String> command = new ArrayList<>();
        command.add(keytoolProgram().toString());
        Collections.addAll(command, "-genkeypair", "-keystore", partial.toString(), "-storetype", "PKCS12",
                "-alias", alias, "-keyalg", keyAlgorithm, "-keysize", Integer.toString(keySize),
                "-validity", Integer.toString(validity), "-dname", name.getName(X500Principal.RFC2253),
                "-storepass:env", STORE_PASSWORD_VARIABLE, "-keypass:env", KEY_PASSWORD_VARIABLE);
        if (options.has("-v")) {
            command.add("-v");
        }
        ProcessBuilder builder = new ProcessBuilder(command);
        builder.environment().put(STORE_PASSWORD_VARIABLE, storePassword);
        builder.environment().put(KEY_PASSWORD_VARIABLE, keyPassword);
        builder.redirectErrorStream(true);
        builder.redirectInput(ProcessBuilder.Redirect.from(new File(nullDevice())));
        try {
            Process process = builder.start();
            String output = new String(process.getInputStream().readAllBytes(), Charset.defaultCharset());
            int status = process.waitFor();
            System.out.print(output.replace(partial.toString(), store.toString()));
            if (status != 0 || !Files.exists(partial)) {
                throw new ToolFailure("Key pair not generated (keytool status " + status + ")");
            }
            Files.move(partial, store, StandardCopyOption.ATOMIC_MOVE);
        } finally {
            Files.deleteIfExists(partial);
        }
        System.out.println("Key store created: " + store);
    }

    private static void list(Options options) throws Exception {
        KeyStore store = open(options.required("-keystore"), options.required("-storepass"));
        List<String> keys = new ArrayList<>();
        for (String alias : Collections.list(store.aliases())) {
            if (store.isKeyEntry(alias)) {
                keys.add(alias);
            }
        }
        System.out.println("Keystore type: " + store.getType());
        System.out.println();
        System.out.println("Your keystore contains " + keys.size() + (keys.size() == 1 ? " key" : " keys"));
        System.out.println();
        // One line per key: the alias, then a comma; callers take the text before the first comma.
        SimpleDateFormat format = new SimpleDateFormat("yyyy-MM-dd");
        for (String alias : keys) {
            Date created = store.getCreationDate(alias);
            System.out.println(alias + ", " + (created == null ? "-" : format.format(created)) + ", PrivateKeyEntry");
        }
    }

    private static void checkKeyPassword(Options options) throws Exception {
        String storePath = options.required("-keystore");
        String storePassword = options.required("-storepass");
        String alias = options.required("-alias");
        String keyPassword = options.required("-keypass");
        String newPassword = options.required("-new");
        KeyStore store = open(storePath, storePassword);
        if (!store.isKeyEntry(alias)) {
            throw new ToolFailure("Alias <" + alias + "> has no key");
        }
        Key key = store.getKey(alias, keyPassword.toCharArray());
        if (key == null) {
            throw new ToolFailure("Alias <" + alias + "> has no key");
        }
        if (!newPassword.equals(keyPassword)) {
            Certificate[] chain = store.getCertificateChain(alias);
            store.setKeyEntry(alias, key, newPassword.toCharArray(), chain);
            save(store, Path.of(storePath), storePassword);
            System.out.println("Key password changed.");
        } else {
            // Setting a password to its own value changes nothing, so the store is left untouched.
            System.out.println("Key password is valid.");
        }
    }

    private static KeyStore open(String path, String password) throws Exception {
        File file = new File(path);
        if (!file.isFile()) {
            throw new ToolFailure("Key store file does not exist: " + path);
        }
        return KeyStore.getInstance(file, password.toCharArray());
    }

    // Writes beside the store, then renames, so a failed write never leaves half a store.
    private static void save(KeyStore store, Path path, String password) throws Exception {
        Path target = path.toAbsolutePath();
        Path partial = target.resolveSibling("." + target.getFileName() + ".saving-" + ProcessHandle.current().pid());
        try {
            try (OutputStream out = Files.newOutputStream(partial)) {
                store.store(out, password.toCharArray());
            }
            Files.move(partial, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } finally {
            Files.deleteIfExists(partial);
        }
    }

    private static Path keytoolProgram() throws IOException {
        boolean windows = System.getProperty("os.name", "").startsWith("Windows");
        Path program = Path.of(System.getProperty("java.home"), "bin", windows ? "keytool.exe" : "keytool");
        if (!Files.isExecutable(program)) {
            throw new IOException("The Java runtime has no keytool: " + program);
        }
        return program;
    }

    private static String nullDevice() {
        return System.getProperty("os.name", "").startsWith("Windows") ? "NUL" : "/dev/null";
    }
}
