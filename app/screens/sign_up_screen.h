#pragma once

#include "app/screens/sign_up_screen_state.h"
#include "app/toolkit/screen.h"

#include <QCoroTask>
#include <QString>

class QAbstractButton;
class QStackedWidget;
class SignUpBirthdayCard;
class SignUpGenderField;
class SignUpPhotoCircle;
class TextFormField;

// Creates the member account for a phone number that matched no member.
class SignUpScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit SignUpScreen(QString phoneNumber, QWidget *parent = nullptr);
    const QString &phoneNumber() const { return m_state->phoneNumber(); }
    const SignUpScreenState &state() const { return *m_state; }

    // The form's parts, once the screen has been shown.
    SignUpPhotoCircle *photo() const { return m_photo; }
    TextFormField *nameField() const { return m_name; }
    SignUpGenderField *genderField() const { return m_gender; }
    SignUpBirthdayCard *birthdayCard() const { return m_birthday; }
    TextFormField *bioField() const { return m_bio; }
    QAbstractButton *agreeCheckBox() const { return m_agree; }

    // Runs the checks of the name, gender and bio fields, each showing its own text; true when all pass.
    bool validateForm();

protected:
    void build() override;

private:
    QWidget *buildForm();
    void _getImage();
    void _showDatePicker();
    void pressCreateAccount();
    QCoro::Task<> _createAccount();
    QWidget *_agreePrivacy();
    void redraw();
    void showBusyOrForm();

    SignUpScreenState *m_state;
    QStackedWidget *m_body = nullptr;
    QWidget *m_processing = nullptr;
    QWidget *m_form = nullptr;
    SignUpPhotoCircle *m_photo = nullptr;
    TextFormField *m_name = nullptr;
    SignUpGenderField *m_gender = nullptr;
    SignUpBirthdayCard *m_birthday = nullptr;
    TextFormField *m_bio = nullptr;
    QAbstractButton *m_agree = nullptr;
};
