package quillmere.tools;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import quillmere.host.Hosted;

/** Command-line options of the form "-name value" and "-flag", plus plain operands. */
final class Options {
    private final Map<String, String> values = new HashMap<>();
    private final Set<String> flags = new HashSet<>();
    private final List<String> operands = new ArrayList<>();

    static Options parse(String[] args, Set<String> flagNames, Set<String> valueNames) throws ToolFailure {
        Options options = new Options();
        for (int i = 0; i < args.length; ++i) {
            String arg = args[i];
            if (flagNames.contains(arg)) {
                options.flags.add(arg);
            } else if (arg.endsWith(":env") && valueNames.contains(arg.substring(0, arg.length() - 4))) {
                // "-storepass:env NAME": the value comes from the environment, so that
                // passwords never stand in a command line other users can read.
                if (i + 1 >= args.length) {
                    throw new ToolFailure("Option " + arg + " needs a variable name");
                }
                String variable = args[++i];
                String value = Hosted.getenv(variable);
                if (value == null) {
                    throw new ToolFailure("Environment variable " + variable + " of option " + arg + " is not set");
                }
                options.values.put(arg.substring(0, arg.length() - 4), value);
            } else if (valueNames.contains(arg)) {
                if (i + 1 >= args.length) {
                    throw new ToolFailure("Option " + arg + " needs a value");
                }
                options.values.put(arg, args[++i]);
            } else if (arg.startsWith("-") && arg.length() > 1) {
                throw new ToolFailure("Unknown option " + arg);
            } else {
                options.operands.add(arg);
            }
        }
        return options;
    }

    boolean has(String flag) {
        return flags.contains(flag);
    }

    String value(String name, String fallback) {
        return values.getOrDefault(name, fallback);
    }

    String required(String name) throws ToolFailure {
        String value = values.get(name);
        if (value == null) {
            throw new ToolFailure("Option " + name + " is missing");
        }
        return value;
    }

    int number(String name, int fallback) throws ToolFailure {
        String value = values.get(name);
        if (value == null) {
            return fallback;
        }
        try {
            return Integer.parseInt(value.trim());
        } catch (NumberFormatException e) {
            throw new ToolFailure("Option " + name + " is not a number: " + value);
        }
    }

    List<String> operands() {
        return operands;
    }
}
